#pragma once

#include "common/schema/script_set.h"

#include <QString>
#include <QStringList>

#include <functional>

// Creates and migrates the configuration database: per table its numbered steps, driven by the
// rows of tabellenversion. Each step runs in its own BEGIN IMMEDIATE ... COMMIT and reads the
// table's version again inside it, so two programs can migrate the same file at once.
//
// A statement that fails is written to the administration log ("Fehler beim Erzeugen von SQL:[%s]")
// and the script goes on; a rebuild step is rolled back as a whole instead. Failures outside the
// statements (opening, version reads, transactions) raise TDatabaseError.
class TSchemaRunner {
public:
    using LogFn = std::function<void(const QString&)>;

    // Table groups of the alarm service, in their order.
    static const QStringList core_tables;
    static const QStringList sds_tables;
    static const QStringList qualify_tables;
    static const QStringList iow_tables;
    static const QStringList telnet_tables;
    static const QStringList websocket_tables;
    static const QStringList timer_tables;
    static const QStringList action_tables;

    // `scripts` must outlive the runner. `log` receives lines for the program's own log.
    TSchemaRunner(const QString& dbFile, const TScriptSet& scripts, LogFn log = {});
    ~TSchemaRunner();
    TSchemaRunner(const TSchemaRunner&) = delete;
    TSchemaRunner& operator=(const TSchemaRunner&) = delete;

    // Replaces `file` (and any journal left beside it) by a new, empty database. Raises on failure.
    static void create_mdb_file(const QString& file);

    // Opens the runner's own connection to the existing file; raises on failure.
    void open_connection();
    void close_connection();

    bool table_exists(const QString& table);
    // The table's version; a table without a row is entered at version 1 when it exists and
    // reads 0 (with no row written) when it does not.
    int get_table_version(const QString& table);
    // Runs one script statement by statement; failed statements are logged. Always true.
    bool create_table(const QString& script);

    // Brings one table to the last step of the script set (tables not in the set are skipped).
    void run_table(const QString& table);
    void run_tables(const QStringList& tables);

    // Creates tabellenversion when it is missing (no version row of its own).
    void create_version_table();
    // tabellenversion, then the core group.
    bool create_all_table_versions_ado();
    bool create_sds_table_versions();
    bool create_qualify_table_versions();
    bool create_iow_table_versions();
    bool create_telnet_table_versions();
    bool create_websocket_table_versions();
    bool create_timer_table_versions();
    bool create_action_table_versions();

    // Indexes of our own (bv_ix_<table>_<column>) for the lookups on the alarm path that no index
    // of the tables' own steps serves, for example the group links of a matched row. Created after
    // the migration, outside the version steps, on every table and column that exists; a failure
    // goes to the administration log like any failed statement.
    void create_lookup_indexes();

private:
    // TableMissing and RolledBack end the table's run: its later steps would build on a step that
    // is not there.
    enum class StepResult { Done, TableMissing, RolledBack };

    // Splits a script at its "[EXEC]" markers: the text after the last marker is not a statement.
    static QStringList split_script(const QString& script);
    // Runs the statements; returns how many failed.
    int run_statements(const QString& script);
    StepResult run_step(const QString& table, int step);
    // Runs `body` inside BEGIN IMMEDIATE; commits when it returns true, rolls back when it returns
    // false or raises (the exception goes on to the caller).
    void in_immediate_transaction(const std::function<bool()>& body);
    void exec_control(const QString& sql);
    void ensure_open() const;
    bool in_transaction() const;

    QString m_file;
    const TScriptSet& m_scripts;
    LogFn m_log;
    QString m_connection;
};
