#pragma once

#include "admin/db/dm_query.h"

#include <QString>

class QSqlQuery;
class TDM1;

// How a table routine handles a failed write.
enum class TDbFailure {
    Logged,    // the database's message alone becomes one line of the administration log
    Prefixed,  // the line is "!! DB-Error:[<message>]" (log_db_error)
    Silent,    // dropped without a line
    Unguarded, // raises TDatabaseError to the caller
};

// Writes "!! DB-Error:[<message>]" to the administration log.
void log_db_error(const QString& message);

// Runs one write on dm.qry_temp with its values bound through db_bind_value; true when it ran.
// A failure is handled as `failure` says. After an insert, dm.qry_temp.lastInsertId() is the new ID.
bool db_write(TDM1& dm, TDbFailure failure, const QString& statement, const TDbBinds& binds);

// Runs an INSERT as db_write and gives the new row's ID (the connection's last row ID); 0 on failure.
int db_insert(TDM1& dm, TDbFailure failure, const QString& statement, const TDbBinds& binds);

// Runs one read on dm.qry_temp (unguarded: raises TDatabaseError) and gives the query, placed before
// its first row. The caller takes what it needs before it calls another routine.
QSqlQuery& db_select(TDM1& dm, const QString& statement, const TDbBinds& binds);

// The number of rows a read gives (QSqlQuery::size() knows none on SQLite); the query is finished.
int db_count(TDM1& dm, const QString& statement, const TDbBinds& binds);
