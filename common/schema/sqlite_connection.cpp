/*
 * Opens existing SQLite files as QtSql connections and supplies small helpers around them: error
 * text, unique connection names and the raw sqlite3 handle under the QSQLITE driver.
 * open_existing_sqlite builds a file URI with mode=rw so that a missing file is never created. It
 * then rejects a read-only handle and runs three statements. On any failure it closes and removes
 * the connection before rethrowing.
 */
#include "common/schema/sqlite_connection.h"

#include "common/schema/database_error.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <atomic>
#include <sqlite3.h>

namespace {

constexpr int kBusyTimeoutMs = 5000;

// Steps through every result row before the query is destroyed; journal_mode, for one, answers
// with a row. A failing statement throws with the file name appended.
void run_pragma(QSqlDatabase& db, const QString& sql, const QString& file) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw TDatabaseError(QStringLiteral("%1 [%2]").arg(sql_error_text(query.lastError()), file));
    while (query.next()) {
    }
}

} // namespace

QString sql_error_text(const QSqlError& error) {
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

QString unique_connection_name(const QString& prefix) {
    // Atomic, so threads naming connections at the same moment never draw the same number; the
    // first name for prefix "svc" is "svc_1".
    static std::atomic<quint64> counter{0};
    return prefix + QLatin1Char('_') + QString::number(++counter);
}

sqlite3* sqlite_handle(const QSqlDatabase& db) {
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // QSQLITE's handle variant carries the type name "sqlite3*"; a handle of any other driver
    // gives nullptr instead of a wrong cast.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

QSqlDatabase open_existing_sqlite(const QString& connectionName, const QString& file) {
    const QFileInfo info(file);
    if (!info.isFile())
        throw TDatabaseError(QStringLiteral("database file not found [%1]").arg(file));

    // mode=rw: SQLite opens the file read-write and never creates it.
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        // QSQLITE_OPEN_URI makes SQLite read mode=rw from the URI in the database name.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        try {
            if (!db.open())
                throw TDatabaseError(QStringLiteral("%1 [%2]").arg(sql_error_text(db.lastError()), file));
            sqlite3* handle = sqlite_handle(db);
            if (!handle)
                throw TDatabaseError(QStringLiteral("no SQLite handle [%1]").arg(file));
            // With mode=rw SQLite still opens a write-protected file, but only for reading; this
            // check turns that case into an error.
            if (sqlite3_db_readonly(handle, "main") != 0)
                throw TDatabaseError(QStringLiteral("database file is read-only [%1]").arg(file));
            // The first read also proves that the file is a database.
            run_pragma(db, QStringLiteral("PRAGMA journal_mode=WAL"), file);
            run_pragma(db, QStringLiteral("PRAGMA foreign_keys=OFF"), file);
            run_pragma(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), file);
            return db;
        } catch (...) {
            // The local handle is dropped before removeDatabase, because removing a name while a
            // QSqlDatabase of it is still held leaves that connection in use.
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw;
        }
    }
}

void remove_sqlite_connection(const QString& connectionName) {
    // Removing the last reference closes the connection; this also works from another thread than
    // the one that opened it, which the per-thread connections of the service need at their close.
    QSqlDatabase::removeDatabase(connectionName);
}
