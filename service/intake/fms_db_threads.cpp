/*
 * Runs each FMS database statement on a worker thread with a connection of its own. run_and_wait
 * starts the thread and blocks until it ends. run opens a uniquely named connection, calls the
 * subclass's execute, turns any exception into the Error text and removes the connection before
 * publishing Error. Each execute builds its statement through run_statement, which raises on any
 * failure so that run reports it.
 */
#include "service/intake/fms_db_threads.h"

#include "common/schema/database_error.h"
#include "common/schema/sqlite_connection.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <exception>

namespace {

// Binds every entry by its key, so the keys must carry the colon of the statement's placeholders.
// A failed prepare or exec raises TDatabaseError with the driver's error text, so execute never
// goes on with a half-run query. The query is forward-only because the callers step through the
// rows once.
QSqlQuery run_statement(QSqlDatabase& db, const QString& sql, const QVariantMap& params) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw TDatabaseError(sql_error_text(query.lastError()));
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        query.bindValue(it.key(), it.value());
    if (!query.exec())
        throw TDatabaseError(sql_error_text(query.lastError()));
    return query;
}

} // namespace

bool TFmsDatabaseThread::run_and_wait() {
    Error = QStringLiteral("Thread nicht gestartet"); // replaced by the run
    start();
    // The caller blocks here until run has returned, so the worker never runs alongside the
    // caller's own work under the database lock.
    wait();
    return Error.isEmpty();
}

void TFmsDatabaseThread::run() {
    const QString name = unique_connection_name(QStringLiteral("bv_fms_thread"));
    QString error;
    try {
        QSqlDatabase db = open_existing_sqlite(name, ConnStr);
        execute(db);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        if (error.isEmpty())
            error = QStringLiteral("unbekannter Fehler");
    } catch (...) {
        error = QStringLiteral("unbekannter Fehler");
    }
    // This runs after the try block has ended, so the QSqlDatabase handle opened inside it is
    // already destroyed when the named connection is removed.
    remove_sqlite_connection(name);
    // Error is written only here, after cleanup, so an empty text after wait() means execute
    // returned without raising.
    Error = error;
}

void Tupdate_fms_status::execute(QSqlDatabase& db) {
    const QString sql = FByIssi ? QStringLiteral("UPDATE [fms]\n"
                                                 "SET [CURRENTSTATUS]=:status WHERE [ISSI]=:issi OR "
                                                 "[KENNUNG]=:kennung")
                                : QStringLiteral("UPDATE [fms]\n"
                                                 "SET [CURRENTSTATUS]=:status WHERE [KENNUNG]=:kennung");
    QVariantMap params{{QStringLiteral(":status"), FStatus}, {QStringLiteral(":kennung"), FKennung}};
    // By ISSI the one value binds both :issi and :kennung; for example, "1234" updates the rows
    // with ISSI 1234 and the rows whose KENNUNG is "1234".
    if (FByIssi)
        params.insert(QStringLiteral(":issi"), FKennung);
    run_statement(db, sql, params);
}

void Tinsert_fms_kennung::execute(QSqlDatabase& db) {
    // The other columns of the unique index get empty texts rather than NULL, so that the index
    // refuses a second learned row of the same code.
    run_statement(db,
                  QStringLiteral("INSERT INTO [fms]\n"
                                 " ([KENNUNG], [ISSI], [STATUS]) VALUES (:kennung, '', '')"),
                  {{QStringLiteral(":kennung"), FKennung}});
}

void Tcount_fms_kennung::execute(QSqlDatabase& db) {
    QSqlQuery query = run_statement(db, QStringLiteral("SELECT ID FROM fms WHERE [KENNUNG]=:kennung"),
                                    {{QStringLiteral(":kennung"), FKennung}});
    // Rows are counted by stepping through them, because a forward-only SQLite query does not
    // report its size in advance.
    int count = 0;
    while (query.next())
        ++count;
    // This is reached only when the statement ran; on failure Result keeps its earlier value, so
    // it is meaningful only when run_and_wait returned true.
    Result = count;
}
