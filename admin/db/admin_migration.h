#pragma once

#include "common/schema/service_migration.h"

#include <QString>

#include <functional>

// Progress of the start-up: the splash screen's position and text before each group.
using TMigrationProgress = std::function<void(int position, const QString& text)>;

// The administration program's schema check at start, on a private connection: creates the file
// when it is missing, then runs the ten groups in their order, each announced through `progress`
// first; a group whose switch is off is neither run nor announced (telnet, action lists and pager
// receivers run always; `shows.battery` gates the power supplies). Any failure ends the run,
// writes "mdb Fehler: " and the message to the administration log and gives false.
bool run_admin_migration(const QString& mdbfile, const TMigrationSwitches& shows,
                         const TMigrationProgress& progress);
