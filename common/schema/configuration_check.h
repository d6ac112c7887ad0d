#pragma once

#include "common/schema/database_error.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// An existing file that is not a configuration database the programs may migrate: it is empty, it
// is no SQLite database, its pages are damaged, or it holds none of the configuration's tables.
// Migrating such a file would turn it into a new, empty configuration in which every alarm finds
// nothing: it is refused and kept as it is. An older or hand-made configuration that holds some of
// the tables is no such file: the migration adds what it lacks.
class TDatabaseRefused : public TDatabaseError {
public:
    using TDatabaseError::TDatabaseError;
};

// The tables that every configuration database has had since its first version (the first sources
// and the API keys): the service cannot serve without them once the migration has run.
const QStringList& configuration_tables();

// The tables of configuration_tables() that `db` lacks (none: an empty list). Raises TDatabaseError
// when the table list cannot be read.
QStringList missing_configuration_tables(const QSqlDatabase& db);

// How long SQLite's quick_check of an existing file may take; a check that takes longer is ended
// and the file taken as it is (a large configuration is no damaged one).
inline constexpr std::chrono::milliseconds kQuickCheckLimit{30000};

// Checks an existing file before anything is written to it, opening it read-only: it must be a
// non-empty SQLite database that holds tabellenversion or any other table of the configuration,
// and pass SQLite's quick_check within `limit` (its result and time go to `log`). Raises
// TDatabaseRefused, naming the file and the reason, otherwise.
void check_existing_configuration(const QString& file, const std::function<void(const QString&)>& log,
                                  std::chrono::milliseconds limit = kQuickCheckLimit);
