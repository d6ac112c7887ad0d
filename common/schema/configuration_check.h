#pragma once

#include "common/schema/database_error.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// An existing file that is not a configuration database the programs may migrate: it is empty, it
// is no SQLite database, or it lacks the tables every configuration has. Migrating such a file would
// turn it into a new, empty configuration in which every alarm finds nothing: it is refused and
// kept as it is.
class TDatabaseRefused : public TDatabaseError {
public:
    using TDatabaseError::TDatabaseError;
};

// The tables that every configuration database has had since its first version (the first sources
// and the API keys): without them a file is not a configuration.
const QStringList& configuration_tables();

// The tables of configuration_tables() that `db` lacks (none: an empty list). Raises TDatabaseError
// when the table list cannot be read.
QStringList missing_configuration_tables(const QSqlDatabase& db);

// Checks an existing file before anything is written to it, opening it read-only. Raises
// TDatabaseRefused, naming the file and the reason, when it is empty, no database, or lacks a table
// of configuration_tables().
void check_existing_configuration(const QString& file);
