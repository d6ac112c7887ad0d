/*
 * Runs the start-up schema check as a table of groups. Each row holds a splash position, its text,
 * an optional switch member of TMigrationSwitches and the worker method to call.
 * run_admin_migration walks the table in order on one worker and skips a row whose switch is off.
 * It announces each remaining row through the progress callback before running it, then builds the
 * lookup indexes. Any std::exception ends the run, is logged and turns into false.
 */
#include "admin/db/admin_migration.h"

#include "admin/db/sql_create.h"
#include "common/adminlog/writelogdir.h"

#include <exception>

namespace {

struct TGroupRow {
    int position;
    const char* text;
    bool TMigrationSwitches::*gate; // nullptr: always
    bool (TDatabasePreWorkerClass::*run)();
};

// Positions need not differ: four groups share 46, so the splash position stays put while they
// run.
const TGroupRow kGroups[] = {
    {25, "Datenbankversionsprüfung", nullptr, &TDatabasePreWorkerClass::create_all_table_versions_ado},
    {30, "Datenbankversionsprüfung Tetra", nullptr, &TDatabasePreWorkerClass::create_sds_table_versions},
    {35, "Datenbankversionsprüfung Überwachung", &TMigrationSwitches::qualify,
     &TDatabasePreWorkerClass::create_qualify_table_versions},
    {40, "Datenbankversionsprüfung IOW", &TMigrationSwitches::iow,
     &TDatabasePreWorkerClass::create_iow_table_versions},
    {42, "Datenbankversionsprüfung Telnet", nullptr, &TDatabasePreWorkerClass::create_telnet_table_versions},
    {45, "Datenbankversionsprüfung WebSocket", &TMigrationSwitches::websocket,
     &TDatabasePreWorkerClass::create_websocket_table_versions},
    {46, "Datenbankversionsprüfung Timer", &TMigrationSwitches::timer,
     &TDatabasePreWorkerClass::create_timer_table_versions},
    {46, "Datenbankversionsprüfung Aktionen", nullptr,
     &TDatabasePreWorkerClass::create_action_table_versions},
    {46, "Datenbankversionsprüfung Melder", nullptr, &TDatabasePreWorkerClass::create_melder_table_versions},
    {46, "Datenbankversionsprüfung Battery", &TMigrationSwitches::battery,
     &TDatabasePreWorkerClass::create_battery_table_versions},
};

} // namespace

bool run_admin_migration(const QString& mdbfile, const TMigrationSwitches& shows,
                         const TMigrationProgress& progress) {
    try {
        TDatabasePreWorkerClass worker;
        worker.set_mdbfile(mdbfile);
        worker.create_connection();
        for (const TGroupRow& group : kGroups) {
            // A gated row runs only when its switch in `shows` is true. For example, with
            // shows.iow false the IOW row is neither announced nor run.
            if (group.gate && !(shows.*group.gate))
                continue;
            if (progress)
                progress(group.position, QString::fromUtf8(group.text));
            (worker.*group.run)();
        }
        worker.create_lookup_indexes();
        return true;
    } catch (const std::exception& e) {
        // The exception is logged and not rethrown, so the caller learns only false.
        writelogdir(QStringLiteral("mdb Fehler: ") + QString::fromUtf8(e.what()));
        return false;
    }
}
