#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

struct sqlite3;

// Opens an EXISTING SQLite file read-write as the QtSql connection `connectionName` (QSQLITE):
// a missing file, a file that is not a database or one that can only be read raises
// TDatabaseError and leaves no connection behind. The connection runs with a WAL journal, a busy
// time-out of 5 s and foreign keys off. QtSql connections belong to the thread that opens them.
QSqlDatabase open_existing_sqlite(const QString& connectionName, const QString& file);

// Closes and removes a connection opened by open_existing_sqlite (no-op for an unknown name).
// The caller must hold no QSqlDatabase or QSqlQuery of that connection any more.
void remove_sqlite_connection(const QString& connectionName);

// The SQLite handle under a QSQLITE connection, or nullptr.
sqlite3* sqlite_handle(const QSqlDatabase& db);

// The most useful text of a QtSql error: the database's own message when it has one.
QString sql_error_text(const QSqlError& error);

// A connection name no other connection of this process uses.
QString unique_connection_name(const QString& prefix);
