/*
 * Runs the script set's numbered steps, table by table, against one SQLite file over a named Qt
 * connection. open_connection must create that connection first; the other members raise or find
 * nothing without it. run_table runs a table's steps one after another through run_step and stops
 * at the first step that does not finish. Each step reads the table's version from tabellenversion
 * inside its own BEGIN IMMEDIATE transaction, and runs its statements, split at their markers,
 * only when the version is below the step. create_all_table_versions_ado creates tabellenversion
 * before its first read, and create_lookup_indexes adds indexes afterwards.
 */
#include "common/schema/schema_runner.h"

#include "common/adminlog/writelogdir.h"
#include "common/schema/database_error.h"
#include "common/schema/sqlite_connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

namespace {

const QString kMarker = QStringLiteral("[EXEC]");
const QString kVersionTable = QStringLiteral("tabellenversion");

void log_failed_statement(const QString& message) {
    writelogdir(QStringLiteral("Fehler beim Erzeugen von SQL:[%1]").arg(message));
}

} // namespace

// Each group is handed to run_tables by its create_*_table_versions method. The order within a
// list is the order in which the tables are migrated.
const QStringList TSchemaRunner::core_tables = {QStringLiteral("zvei"),
                                                QStringLiteral("pocsag"),
                                                QStringLiteral("fms"),
                                                QStringLiteral("typ_texterkennung"),
                                                QStringLiteral("texterkennung"),
                                                QStringLiteral("textverarbeitung"),
                                                QStringLiteral("textverarbeitung_zeile"),
                                                QStringLiteral("httptrigger"),
                                                QStringLiteral("mqtt"),
                                                QStringLiteral("api_keys"),
                                                QStringLiteral("api_kuerzel"),
                                                QStringLiteral("api_zvei"),
                                                QStringLiteral("api_pocsag"),
                                                QStringLiteral("api_fms"),
                                                QStringLiteral("api_texterkennung"),
                                                QStringLiteral("api_httptrigger"),
                                                QStringLiteral("api_mqtt"),
                                                QStringLiteral("remote_fms")};
const QStringList TSchemaRunner::sds_tables = {QStringLiteral("sds"), QStringLiteral("api_sds")};
const QStringList TSchemaRunner::qualify_tables = {QStringLiteral("qualify"), QStringLiteral("api_qualify")};
const QStringList TSchemaRunner::iow_tables = {QStringLiteral("iow"), QStringLiteral("api_iow_out"),
                                               QStringLiteral("api_iow_in")};
const QStringList TSchemaRunner::telnet_tables = {QStringLiteral("telnet"), QStringLiteral("api_telnet")};
const QStringList TSchemaRunner::websocket_tables = {QStringLiteral("api_websocket"),
                                                     QStringLiteral("websocket")};
const QStringList TSchemaRunner::timer_tables = {QStringLiteral("timer")};
const QStringList TSchemaRunner::action_tables = {QStringLiteral("actionitem"), QStringLiteral("actionlist"),
                                                  QStringLiteral("actionlist2item"),
                                                  QStringLiteral("api_actionlist")};

TSchemaRunner::TSchemaRunner(const QString& dbFile, const TScriptSet& scripts, LogFn log)
    : m_file(dbFile), m_scripts(scripts), m_log(std::move(log)) {}

TSchemaRunner::~TSchemaRunner() {
    close_connection();
}

void TSchemaRunner::create_mdb_file(const QString& file) {
    // A journal left beside a vanished database would be replayed into the new one.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString path = file + QLatin1String(suffix);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw TDatabaseError(QStringLiteral("cannot replace database file [%1]").arg(path));
    }
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(file);
    // The error text is taken before sqlite3_close frees the handle. sqlite3_close also accepts
    // the null handle left by a failed allocation.
    int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw TDatabaseError(QStringLiteral("%1 [%2]").arg(message, file));
    // A zero return code is not taken as proof on its own: the file must exist afterwards.
    if (!QFileInfo(file).isFile())
        throw TDatabaseError(QStringLiteral("database file was not created [%1]").arg(file));
}

void TSchemaRunner::open_connection() {
    // Any earlier connection is removed first, so reopening leaves no stray named connection.
    close_connection();
    const QString name = unique_connection_name(QStringLiteral("bv_schema"));
    open_existing_sqlite(name, m_file);
    m_connection = name;
}

void TSchemaRunner::close_connection() {
    if (m_connection.isEmpty())
        return;
    remove_sqlite_connection(m_connection);
    m_connection.clear();
}

void TSchemaRunner::ensure_open() const {
    if (m_connection.isEmpty())
        throw TDatabaseError(QStringLiteral("schema connection not open [%1]").arg(m_file));
}

bool TSchemaRunner::in_transaction() const {
    // sqlite3_get_autocommit returns 0 only while a transaction is open. Without a connection or
    // handle, this reads as no transaction.
    sqlite3* handle = sqlite_handle(QSqlDatabase::database(m_connection, false));
    return handle && sqlite3_get_autocommit(handle) == 0;
}

void TSchemaRunner::exec_control(const QString& sql) {
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(sql))
        throw TDatabaseError(QStringLiteral("%1 [%2]").arg(sql_error_text(query.lastError()), sql));
}

// Matches names case-insensitively, so a table created as ZVEI counts as zvei.
bool TSchemaRunner::table_exists(const QString& table) {
    ensure_open();
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :name COLLATE NOCASE"));
    query.bindValue(QStringLiteral(":name"), table);
    if (!query.exec())
        throw TDatabaseError(QStringLiteral("%1 [table list]").arg(sql_error_text(query.lastError())));
    return query.next();
}

int TSchemaRunner::get_table_version(const QString& table) {
    ensure_open();
    {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.prepare(QStringLiteral("SELECT VERSION FROM tabellenversion WHERE TABLENAME = :tablename"));
        query.bindValue(QStringLiteral(":tablename"), table);
        if (!query.exec())
            throw TDatabaseError(
                QStringLiteral("%1 [tabellenversion %2]").arg(sql_error_text(query.lastError()), table));
        bool found = false;
        int version = 0;
        // When a table has several rows, the last one read gives the version.
        while (query.next()) {
            found = true;
            version = query.value(0).toInt();
        }
        if (found)
            return version;
    }
    // No row yet: a table that exists (made before version rows, or by hand) counts as step 1.
    // A missing table gets its row only once step 1 has created it.
    if (!table_exists(table))
        return 0;
    QSqlQuery insert(QSqlDatabase::database(m_connection, false));
    insert.prepare(QStringLiteral("INSERT INTO tabellenversion (TABLENAME, VERSION) VALUES (:tablename, 1)"));
    insert.bindValue(QStringLiteral(":tablename"), table);
    // A failed insert is only logged. The table still reads as version 1 for this call, and the
    // next read tries the insert again.
    if (!insert.exec())
        log_failed_statement(sql_error_text(insert.lastError()));
    return 1;
}

// Text before each marker is one statement and the rest is dropped: "A[EXEC]B[EXEC]" gives A and
// B, and "A[EXEC]B" gives only A. A script with no marker is a single statement.
QStringList TSchemaRunner::split_script(const QString& script) {
    const QString text = script.trimmed();
    if (text.isEmpty())
        return {};
    if (!text.contains(kMarker))
        return {text};
    QStringList statements;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(kMarker, from); at >= 0; at = text.indexOf(kMarker, from)) {
        statements.append(text.mid(from, at - from));
        from = at + kMarker.size();
    }
    return statements;
}

int TSchemaRunner::run_statements(const QString& script) {
    ensure_open();
    int failed = 0;
    for (const QString& statement : split_script(script)) {
        // Blank pieces, such as two markers in a row, are skipped and not counted as failures.
        if (statement.trimmed().isEmpty())
            continue;
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        if (!query.exec(statement)) {
            ++failed;
            log_failed_statement(sql_error_text(query.lastError()));
        }
    }
    return failed;
}

void TSchemaRunner::create_lookup_indexes() {
    // Table and column of each lookup: the group links by the matched row's ID, and the FMS rows
    // by ISSI.
    static const std::pair<const char*, const char*> lookups[] = {
        {"api_zvei", "ZVEIID"},     {"api_pocsag", "POCSAGID"}, {"api_fms", "FMSID"},
        {"api_sds", "SDSID"},       {"api_mqtt", "MQTTID"},     {"api_httptrigger", "HTTPTRIGGERID"},
        {"api_telnet", "TELNETID"}, {"api_melder", "MELDERID"}, {"fms", "ISSI"},
    };
    ensure_open();
    for (const auto& [table, column] : lookups) {
        const QString name = QString::fromLatin1(table);
        if (!table_exists(name))
            continue;
        QSqlQuery columns(QSqlDatabase::database(m_connection, false));
        // Column 1 of table_info is the column's name. A table without the column gets no index.
        if (!columns.exec(QStringLiteral("PRAGMA table_info(%1)").arg(name))) {
            log_failed_statement(sql_error_text(columns.lastError()));
            continue;
        }
        bool found = false;
        while (!found && columns.next())
            found = columns.value(1).toString().compare(QLatin1String(column), Qt::CaseInsensitive) == 0;
        columns.finish(); // no read left open when the write lock is asked for
        if (!found)
            continue;
        // Under the write lock from the start, so that two programs migrating one file at once
        // wait for each other instead of failing on a schema changed under them.
        const QString sql =
            QStringLiteral("CREATE INDEX IF NOT EXISTS bv_ix_%1_%2 ON %1 (%3)")
                .arg(name, QString::fromLatin1(column).toLower(), QString::fromLatin1(column));
        // Each index gets its own transaction, and a failed statement is only logged, so one
        // failing index does not stop the others.
        in_immediate_transaction([&] {
            run_statements(sql);
            return true;
        });
    }
}

bool TSchemaRunner::create_table(const QString& script) {
    run_statements(script);
    return true;
}

void TSchemaRunner::in_immediate_transaction(const std::function<bool()>& body) {
    exec_control(QStringLiteral("BEGIN IMMEDIATE"));
    bool commit = false;
    try {
        commit = body();
        // SQLite can roll back a transaction by itself on some errors, and committing afterwards
        // would fail. A body that returns with no transaction open is therefore treated as a
        // failure.
        if (!in_transaction())
            throw TDatabaseError(QStringLiteral("transaction aborted [%1]").arg(m_file));
    } catch (...) {
        // The rollback is tried only while a transaction is still open. Its own failure is
        // ignored, so the original exception is the one rethrown.
        if (in_transaction()) {
            QSqlQuery rollback(QSqlDatabase::database(m_connection, false));
            rollback.exec(QStringLiteral("ROLLBACK"));
        }
        throw;
    }
    // A failing COMMIT or ROLLBACK raises from exec_control.
    exec_control(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
}

TSchemaRunner::StepResult TSchemaRunner::run_step(const QString& table, int step) {
    StepResult result = StepResult::Done;
    in_immediate_transaction([&] {
        // The version is read under the write lock, so a step that another program committed
        // meanwhile is seen and not run twice.
        const int version = get_table_version(table);
        if (version >= step)
            return true;
        if (step > 1 && version == 0) {
            // Step 1 could not create the table: the later steps have nothing to work on.
            result = StepResult::TableMissing;
            return true;
        }
        const TSchemaStep& schemaStep = m_scripts.step(table, step);
        const int failed = run_statements(schemaStep.script);
        // A rebuild step with any failed statement is undone as a whole by returning false. An
        // ordinary step keeps its successful statements and commits.
        if (schemaStep.rebuild && failed > 0) {
            if (m_log)
                m_log(QStringLiteral("!! Tabellenumbau [%1] Schritt %2 zurückgenommen").arg(table).arg(step));
            result = StepResult::RolledBack;
            return false;
        }
        // Enters the version row once step 1 has created the table; a failed create leaves none.
        if (step == 1 && get_table_version(table) == 0)
            result = StepResult::TableMissing;
        return true;
    });
    return result;
}

void TSchemaRunner::run_table(const QString& table) {
    ensure_open();
    const int steps = m_scripts.step_count(table);
    // Example: with three steps and the version at 1, step 1 returns Done without running, and
    // steps 2 and 3 follow unless one of them ends the run.
    for (int step = 1; step <= steps; ++step) {
        if (run_step(table, step) != StepResult::Done)
            return;
    }
}

void TSchemaRunner::run_tables(const QStringList& tables) {
    for (const QString& table : tables)
        run_table(table);
}

void TSchemaRunner::create_version_table() {
    ensure_open();
    in_immediate_transaction([&] {
        // The version table gets no version row of its own: only its step 1 is run, and only while
        // the table is missing.
        if (!table_exists(kVersionTable) && m_scripts.has_table(kVersionTable))
            run_statements(m_scripts.step(kVersionTable, 1).script);
        return true;
    });
}

bool TSchemaRunner::create_all_table_versions_ado() {
    // tabellenversion must exist before run_tables, since every step reads it.
    create_version_table();
    run_tables(core_tables);
    return true;
}

// These group methods always return true. Failures show only in the log or as TDatabaseError.
bool TSchemaRunner::create_sds_table_versions() {
    run_tables(sds_tables);
    return true;
}

bool TSchemaRunner::create_qualify_table_versions() {
    run_tables(qualify_tables);
    return true;
}

bool TSchemaRunner::create_iow_table_versions() {
    run_tables(iow_tables);
    return true;
}

bool TSchemaRunner::create_telnet_table_versions() {
    run_tables(telnet_tables);
    return true;
}

bool TSchemaRunner::create_websocket_table_versions() {
    run_tables(websocket_tables);
    return true;
}

bool TSchemaRunner::create_timer_table_versions() {
    run_tables(timer_tables);
    return true;
}

bool TSchemaRunner::create_action_table_versions() {
    run_tables(action_tables);
    return true;
}
