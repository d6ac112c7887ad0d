/*
 * Prepares the database file and then brings its schema up to date. An existing file is optionally
 * checked first, and a missing one is created. The code then opens one runner over the service's
 * script set and calls its group methods in a fixed order: core, SDS, each switched-on optional
 * group, actions, then lookup indexes. The connection closes at the end.
 */
#include "common/schema/service_migration.h"

#include "common/schema/configuration_check.h"
#include "common/schema/schema_runner.h"
#include "common/schema/sql_data.h"

#include <QFileInfo>

void run_service_migration(const QString& dbFile, const TMigrationSwitches& shows,
                           const std::function<void(const QString&)>& log, TExistingDatabase existing) {
    // Wraps the callback so that an empty std::function is skipped rather than called.
    const auto write = [&log](const QString& line) {
        if (log)
            log(line);
    };
    if (QFileInfo::exists(dbFile)) {
        write(QStringLiteral("DB vorhanden [%1]").arg(dbFile));
        // The check runs only for a file that was already there. A freshly created file, and the
        // Migrate mode, go straight to the runner.
        if (existing == TExistingDatabase::CheckFirst)
            check_existing_configuration(dbFile, log);
    } else {
        write(QStringLiteral("DB fehlt, erzeuge [%1]").arg(dbFile));
        TSchemaRunner::create_mdb_file(dbFile);
    }

    TSchemaRunner runner(dbFile, service_script_set(), log);
    runner.open_connection();

    write(QStringLiteral("Datenbankversionsprüfung"));
    runner.create_all_table_versions_ado();
    write(QStringLiteral("Datenbankversionsprüfung Tetra"));
    runner.create_sds_table_versions();
    // A group whose switch is off is skipped completely, so its tables are neither created nor
    // moved to later steps in this run.
    if (shows.qualify) {
        write(QStringLiteral("Datenbankversionsprüfung Überwachung"));
        runner.create_qualify_table_versions();
    }
    if (shows.iow) {
        write(QStringLiteral("Datenbankversionsprüfung IOW"));
        runner.create_iow_table_versions();
    }
    if (shows.telnet) {
        write(QStringLiteral("Datenbankversionsprüfung Telnet"));
        runner.create_telnet_table_versions();
    }
    if (shows.websocket) {
        write(QStringLiteral("Datenbankversionsprüfung WebSocket"));
        runner.create_websocket_table_versions();
    }
    if (shows.timer) {
        write(QStringLiteral("Datenbankversionsprüfung Timer"));
        runner.create_timer_table_versions();
    }
    write(QStringLiteral("Datenbankversionsprüfung Aktionen"));
    runner.create_action_table_versions();
    runner.create_lookup_indexes();

    runner.close_connection();
}
