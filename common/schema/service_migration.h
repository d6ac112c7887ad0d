#pragma once

#include <QString>

#include <functional>

// The `show` switches of konfig.ini that select the optional table groups.
struct TMigrationSwitches {
    bool qualify = false;   // [qualify] show
    bool iow = false;       // [iow] show
    bool telnet = false;    // [telnet] show
    bool websocket = false; // [websocket] show
    bool timer = false;     // [timer] show
    bool battery = true;    // [battery] show: the administration program's group; the service ignores it
};

// What the migration does with a file that exists before it runs.
enum class TExistingDatabase {
    Migrate,    // migrate whatever SQLite file is there
    CheckFirst, // refuse a file that is no configuration or damaged (check_existing_configuration) and
                // keep it; an older configuration is migrated
};

// The alarm service's schema check at start: creates the database file when it is missing, then
// brings the core, SDS and action groups, and each optional group whose switch is set, to the
// service's last step. `dbFile` is [db] dir + [db] name as they stand. Every line goes to `log`.
// Raises TDatabaseError (a std::exception) when the run cannot go on, TDatabaseRefused (one) when
// `existing` says CheckFirst and the file that is there is no configuration; the caller logs it
// "!!! mdb Fehler [%s]".
void run_service_migration(const QString& dbFile, const TMigrationSwitches& shows,
                           const std::function<void(const QString&)>& log,
                           TExistingDatabase existing = TExistingDatabase::Migrate);
