#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TSchemaRunner;

// Creates the configuration database when it is missing and brings every table the administration
// program knows to its last step, over the shared schema runner (common/schema): each step in its
// own BEGIN IMMEDIATE, its version read again inside, so that the alarm service may migrate the
// same file at the same time. A failed statement goes to the administration log and the script
// goes on; failures outside the statements raise TDatabaseError.
//
// Use: set_mdbfile, create_connection, then the groups; the object closes its private connection
// when it is destroyed. The data module opens a connection of its own afterwards.
class TDatabasePreWorkerClass {
public:
    // Table groups of the administration program, in the order in which their chains run.
    // The service's core group with suchen_ersetzen and suchen_ersetzen_detail before remote_fms.
    static const QStringList& core_tables();
    static const QStringList fms_tables;
    static const QStringList melder_tables;
    static const QStringList battery_tables;

    TDatabasePreWorkerClass();
    ~TDatabasePreWorkerClass();
    TDatabasePreWorkerClass(const TDatabasePreWorkerClass&) = delete;
    TDatabasePreWorkerClass& operator=(const TDatabasePreWorkerClass&) = delete;

    // Stores the path; creates an empty database there when no file exists. Raises on failure.
    void set_mdbfile(const QString& data);
    // Opens the private connection to the file of set_mdbfile. Raises on failure.
    void create_connection();

    // Runs one script statement by statement (text after the last "[EXEC]" is not run; a script
    // without any marker is one statement). Always true.
    bool create_table(const QString& sql);

    // tabellenversion when it is missing, then the core chains (search and replace included).
    bool create_all_table_versions_ado();
    bool create_sds_table_versions();
    bool create_qualify_table_versions();
    bool create_iow_table_versions();
    bool create_telnet_table_versions();
    // fms, api_fms, remote_fms: the same chains run inside the core group already.
    bool create_fms_table_versions();
    bool create_websocket_table_versions();
    bool create_timer_table_versions();
    bool create_melder_table_versions();
    bool create_battery_table_versions();
    bool create_action_table_versions();

    // The lookup indexes of our own that both programs add after their migration.
    void create_lookup_indexes();

private:
    TSchemaRunner& runner();
    bool run_group(const QStringList& tables);

    QString Fmdbfile;
    std::unique_ptr<TSchemaRunner> runner_;
};
