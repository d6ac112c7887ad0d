/*
 * Wraps the shared TSchemaRunner for the administration program. set_mdbfile stores the path and
 * creates the file if it is missing. create_connection then builds the runner with the
 * administration script set and a line logger. Every group method runs its table list through
 * runner(), which raises TDatabaseError while no connection exists. The group lists are the
 * runner's own, except core_tables, which extends the service's core list, and the fms, melder and
 * battery lists defined here.
 */
#include "admin/db/sql_create.h"

#include "common/adminlog/writelogdir.h"
#include "common/schema/database_error.h"
#include "common/schema/schema_runner.h"
#include "common/schema/sql_data.h"

#include <QFileInfo>

const QStringList& TDatabasePreWorkerClass::core_tables() {
    // Built on first use: the service's list is a static of another unit.
    static const QStringList tables = [] {
        QStringList built = TSchemaRunner::core_tables;
        const qsizetype at = built.indexOf(QStringLiteral("remote_fms"));
        // Both inserts use the same index, so the later one lands in front of the earlier: the
        // list reads suchen_ersetzen, suchen_ersetzen_detail, remote_fms.
        built.insert(at, QStringLiteral("suchen_ersetzen_detail"));
        built.insert(at, QStringLiteral("suchen_ersetzen"));
        return built;
    }();
    return tables;
}

const QStringList TDatabasePreWorkerClass::fms_tables = {QStringLiteral("fms"), QStringLiteral("api_fms"),
                                                         QStringLiteral("remote_fms")};
const QStringList TDatabasePreWorkerClass::melder_tables = {QStringLiteral("melder"),
                                                            QStringLiteral("api_melder")};
const QStringList TDatabasePreWorkerClass::battery_tables = {QStringLiteral("battery"),
                                                             QStringLiteral("api_battery")};

TDatabasePreWorkerClass::TDatabasePreWorkerClass() = default;
TDatabasePreWorkerClass::~TDatabasePreWorkerClass() = default;

void TDatabasePreWorkerClass::set_mdbfile(const QString& data) {
    Fmdbfile = data;
    // The path is stored either way. An existing file is left as it is, and only a missing one is
    // created.
    if (!QFileInfo::exists(Fmdbfile))
        TSchemaRunner::create_mdb_file(Fmdbfile);
}

void TDatabasePreWorkerClass::create_connection() {
    // A rolled-back table rebuild is a line of the administration log like a failed statement.
    runner_ = std::make_unique<TSchemaRunner>(Fmdbfile, admin_script_set(),
                                              [](const QString& line) { writelogdir(line); });
    // Calling this again replaces the runner, and the unique_ptr destroys the previous one along
    // with its connection.
    runner_->open_connection();
}

TSchemaRunner& TDatabasePreWorkerClass::runner() {
    if (!runner_)
        throw TDatabaseError(QStringLiteral("no connection to the database [%1]").arg(Fmdbfile));
    return *runner_;
}

bool TDatabasePreWorkerClass::run_group(const QStringList& tables) {
    // Returns true whenever run_tables returns, so a caller learns that a group stopped only
    // through an exception.
    runner().run_tables(tables);
    return true;
}

bool TDatabasePreWorkerClass::create_table(const QString& sql) {
    return runner().create_table(sql);
}

bool TDatabasePreWorkerClass::create_all_table_versions_ado() {
    // The version table is created before the core chains, which read each table's step from it.
    runner().create_version_table();
    return run_group(core_tables());
}

bool TDatabasePreWorkerClass::create_sds_table_versions() {
    return run_group(TSchemaRunner::sds_tables);
}

bool TDatabasePreWorkerClass::create_qualify_table_versions() {
    return run_group(TSchemaRunner::qualify_tables);
}

bool TDatabasePreWorkerClass::create_iow_table_versions() {
    return run_group(TSchemaRunner::iow_tables);
}

bool TDatabasePreWorkerClass::create_telnet_table_versions() {
    return run_group(TSchemaRunner::telnet_tables);
}

bool TDatabasePreWorkerClass::create_fms_table_versions() {
    return run_group(fms_tables);
}

bool TDatabasePreWorkerClass::create_websocket_table_versions() {
    return run_group(TSchemaRunner::websocket_tables);
}

bool TDatabasePreWorkerClass::create_timer_table_versions() {
    return run_group(TSchemaRunner::timer_tables);
}

bool TDatabasePreWorkerClass::create_melder_table_versions() {
    return run_group(melder_tables);
}

bool TDatabasePreWorkerClass::create_battery_table_versions() {
    return run_group(battery_tables);
}

bool TDatabasePreWorkerClass::create_action_table_versions() {
    return run_group(TSchemaRunner::action_tables);
}

void TDatabasePreWorkerClass::create_lookup_indexes() {
    runner().create_lookup_indexes();
}
