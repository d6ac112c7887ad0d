/*
 * Runs the reception logger's thread. It opens its own SQLite connection under a unique name,
 * creates missing tables, then loops: it takes records from the shared queue with a timed wait,
 * inserts each one, and deletes old rows once a day. stop() sets the end flag and shuts the queue
 * down, so the loop ends after at most one wait. The run then drains what is queued, closes the
 * connection and removes it. The public fields are read by run() in the thread, so they are set
 * before start().
 */
#include "service/host/reception_log/sqlite_logger_thread.h"

#include "common/platform/tsan_annotations.h"
#include "common/schema/sqlite_connection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// One table's name and its CREATE statement. The name drives both the existence check and the
// daily clean-up.
struct TTableDef {
    const char* name;
    const char* create;
};

constexpr TTableDef kTables[] = {
    {"zvei", "CREATE TABLE zvei ( ID INTEGER PRIMARY KEY AUTOINCREMENT, DATUM TEXT (23), ZVEI CHAR (5) );"},
    {"pocsag", "CREATE TABLE pocsag ( ID INTEGER PRIMARY KEY AUTOINCREMENT, DATUM TEXT (23), RIC CHAR (7), "
               "SUB CHAR (1), MESSAGE TEXT );"},
    {"sds", "CREATE TABLE sds ( ID INTEGER PRIMARY KEY AUTOINCREMENT, DATUM TEXT (23), SERVICE VARCHAR (3), "
            "CALLING_IDENTITY_TYPE CHAR (1), CALLING_IDENTITY VARCHAR (24), CALLED_IDENTITY_TYPE CHAR (1), "
            "CALLED_IDENTITY VARCHAR (24), MESSAGE TEXT );"},
};

// This gives 23 characters of local time with milliseconds, matching the TEXT (23) DATUM column,
// in a form julianday() can read.
QString datum_text(const QDateTime& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

} // namespace

TSQLiteLoggerThread::TSQLiteLoggerThread(std::shared_ptr<TReceptionQueue> queue,
                                         std::function<QDateTime()> now)
    : FMessageQueue(std::move(queue)), now_(std::move(now)) {
    // Starting the clean-up clock at construction makes the first delete due a full day later, not
    // at once.
    Flast_delete_old_date = clock_now();
}

TSQLiteLoggerThread::~TSQLiteLoggerThread() {
    // stop() runs its body once, so after an earlier stop this returns at once. Otherwise it waits
    // for run() to finish before the members go away.
    stop();
    if (Fdebuglevel > 0) {
        log(QStringLiteral("Destroy start"));
        log(QStringLiteral("Destroy fertig"));
    }
}

QDateTime TSQLiteLoggerThread::clock_now() const {
    // An empty now function falls back to the system's local time.
    return now_ ? now_() : QDateTime::currentDateTime();
}

void TSQLiteLoggerThread::log(const QString& text) const {
    if (LoggingData)
        LoggingData(text);
}

void TSQLiteLoggerThread::stop() {
    std::call_once(stopped_, [this] {
        terminated_.store(true);
        // Producers are refused from now on; the thread writes what is queued and ends.
        FMessageQueue->shutdown();
        // A thread that was never started is not waited for, but its queue is still shut down.
        if (isRunning())
            wait();
        bv_happens_after(this);
    });
}

void TSQLiteLoggerThread::run() {
    const QString name = unique_connection_name(QStringLiteral("reception_log"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        const bool connected = make_FDConn(db);
        // Without a connection the loop still runs and keeps taking records from the queue.
        if (connected)
            check_tables(db);
        while (!terminated_.load()) {
            const QDateTime now = clock_now();
            // secsTo counts whole seconds: once 86400 s have passed since the last clean-up, every
            // table in kTables is cleaned.
            if (Flast_delete_old_date.secsTo(now) >= 24 * 3600) {
                for (const TTableDef& t : kTables)
                    delete_old_data(db, QLatin1String(t.name), hold_days);
                Flast_delete_old_date = now;
            }
            // Waiting on the queue instead of sleeping: a record is written as soon as it comes.
            if (auto record = FMessageQueue->take_for(Fsleep_msec)) {
                write_record(db, *record);
                write_queue(db);
            }
        }
        if (Fdebuglevel > 0)
            log(QStringLiteral("DoTerminate start"));
        // After shutdown the queue still holds what it accepted. This last drain writes it before
        // the connection closes.
        write_queue(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (Fdebuglevel > 0)
        log(QStringLiteral("DoTerminate fertig"));
    bv_happens_before(this);
}

bool TSQLiteLoggerThread::make_FDConn(QSqlDatabase& db) {
    if (Fdebuglevel > 0)
        log(QStringLiteral("make_FDConn"));
    db.setDatabaseName(database_file());
    // SQLite waits up to 5000 ms for a lock held elsewhere instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        log(QStringLiteral("!!! Error make_FDConn ") + sql_error_text(db.lastError()));
        return false;
    }
    QSqlQuery pragma(db);
    for (const char* statement : {"PRAGMA locking_mode=NORMAL", "PRAGMA synchronous=NORMAL"})
        if (!pragma.exec(QLatin1String(statement))) {
            log(QStringLiteral("!!! Error make_FDConn ") + sql_error_text(pragma.lastError()));
            db.close();
            return false;
        }
    if (Fdebuglevel > 0)
        log(QStringLiteral("make_FDConn connected"));
    return true;
}

void TSQLiteLoggerThread::check_tables(QSqlDatabase& db) {
    const QStringList tables = db.tables(QSql::Tables);
    // When the table listing fails, every table is logged as unchecked. The loop below then tries
    // to create all of them, and a create of an existing table only logs its SQL error.
    if (db.lastError().isValid())
        for (const TTableDef& t : kTables)
            log(QStringLiteral("!! check_for_table [%1]").arg(QLatin1String(t.name)));
    for (const TTableDef& t : kTables) {
        if (tables.contains(QLatin1String(t.name), Qt::CaseSensitive))
            continue;
        log(QStringLiteral("erzeuge Tabelle [%1]").arg(QLatin1String(t.name)));
        QSqlQuery create(db);
        if (!create.exec(QLatin1String(t.create)))
            log(QStringLiteral("!!! Error run_sql ") + sql_error_text(create.lastError()));
    }
}

void TSQLiteLoggerThread::write_queue(QSqlDatabase& db) {
    try {
        // An exception ends this drain; the records not yet taken stay queued for a later drain.
        while (auto record = FMessageQueue->try_take())
            write_record(db, *record);
    } catch (const std::exception& e) {
        log(QStringLiteral("!! Exception[%1]").arg(QString::fromLocal8Bit(e.what())));
    }
}

void TSQLiteLoggerThread::write_record(QSqlDatabase& db, const TSQLiteLoggingQueueObject& r) {
    QSqlQuery q(db);
    QString failure;
    // Each case prepares its own insert and the log line for a failed exec; the POCSAG line
    // carries only the SQL error text.
    switch (r.Ftype) {
    case ltZVEI:
        q.prepare(QStringLiteral("INSERT INTO zvei ([DATUM], [ZVEI]) VALUES (:DATUM, :ZVEI)"));
        q.bindValue(QStringLiteral(":ZVEI"), r.Fzvei);
        failure = QStringLiteral("!!! Error insert_table_zvei [%1]");
        break;
    case ltPOCSAG:
        q.prepare(QStringLiteral("INSERT INTO pocsag ([DATUM], [RIC], [SUB], [MESSAGE])"
                                 " VALUES (:DATUM, :RIC, :SUB, :MESSAGE)"));
        q.bindValue(QStringLiteral(":RIC"), r.Fpocsag_ric);
        q.bindValue(QStringLiteral(":SUB"), r.Fpocsag_sub);
        q.bindValue(QStringLiteral(":MESSAGE"), r.Ftext);
        failure = QStringLiteral("%1");
        break;
    case ltSDS:
        q.prepare(QStringLiteral("INSERT INTO sds ([DATUM], [SERVICE], [CALLING_IDENTITY_TYPE], "
                                 "[CALLING_IDENTITY], [CALLED_IDENTITY_TYPE], [CALLED_IDENTITY], [MESSAGE])"
                                 " VALUES (:DATUM, :SERVICE, :CALLING_IDENTITY_TYPE, :CALLING_IDENTITY, "
                                 ":CALLED_IDENTITY_TYPE, :CALLED_IDENTITY, :MESSAGE)"));
        q.bindValue(QStringLiteral(":SERVICE"), r.Fsds_service);
        q.bindValue(QStringLiteral(":CALLING_IDENTITY_TYPE"), r.Fsds_calling_identity_type);
        q.bindValue(QStringLiteral(":CALLING_IDENTITY"), r.Fsds_calling_identity);
        q.bindValue(QStringLiteral(":CALLED_IDENTITY_TYPE"), r.Fsds_called_identity_type);
        q.bindValue(QStringLiteral(":CALLED_IDENTITY"), r.Fsds_called_identity);
        q.bindValue(QStringLiteral(":MESSAGE"), r.Ftext);
        failure = QStringLiteral("!!! Error insert_table_sds [%1]");
        break;
    }
    // DATUM is bound after the switch because all three inserts share it.
    q.bindValue(QStringLiteral(":DATUM"), datum_text(r.Fdate));
    if (!q.exec())
        log(failure.arg(sql_error_text(q.lastError())));
}

void TSQLiteLoggerThread::delete_old_data(QSqlDatabase& db, const QString& table, int days) {
    if (Fdebuglevel > 0)
        log(QStringLiteral("delete_old_data [%1] days:[%2]").arg(table).arg(days));
    QSqlQuery q(db);
    // 'now' in single quotes: a double-quoted "now" would name a column.
    q.prepare(QStringLiteral("DELETE FROM ") + table +
              QStringLiteral(" WHERE julianday('now') -julianday([DATUM]) >= :DAYS"));
    // With hold_days 60, a row whose DATUM lies 60 or more days, fractions included, before
    // SQLite's now is removed.
    q.bindValue(QStringLiteral(":DAYS"), days);
    if (!q.exec()) {
        log(QStringLiteral("!!! Error delete_old_data [%1]").arg(sql_error_text(q.lastError())));
        return;
    }
    // This line is written at any debug level, so each daily clean-up leaves one line per table.
    log(QStringLiteral("delete_old_data [%1] rows:[%2]").arg(table).arg(q.numRowsAffected()));
}
