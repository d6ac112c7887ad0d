/*
 * Runs the table routines' statements on TDM1's one scratch query. run prepares, binds and
 * executes, and db_write turns a failure into a log line, nothing or a TDatabaseError, as the
 * caller's TDbFailure says. db_insert, db_select and db_count all build on db_write, so each call
 * replaces whatever the previous one left on dm.qry_temp.
 */
#include "admin/db/db_routine.h"

#include "admin/db/dm1.h"
#include "common/adminlog/writelogdir.h"
#include "common/schema/database_error.h"
#include "common/schema/db_values.h"
#include "common/schema/sqlite_connection.h"

#include <QSqlQuery>

namespace {

// Prepares and runs `statement` on the scratch query; the error text when it fails, else null.
QString run(TDM1& dm, const QString& statement, const TDbBinds& binds) {
    QSqlQuery& query = dm.qry_temp;
    // Releases any rows of the previous statement before the shared query is reused.
    query.finish();
    if (!dm.connected())
        return QStringLiteral("no database connection");
    if (!query.prepare(statement))
        return sql_error_text(query.lastError());
    for (const auto& [name, value] : binds)
        query.bindValue(name, db_bind_value(value));
    if (!query.exec())
        return sql_error_text(query.lastError());
    return QString();
}

} // namespace

void log_db_error(const QString& message) {
    writelogdir(QStringLiteral("!! DB-Error:[%1]").arg(message));
}

bool db_write(TDM1& dm, TDbFailure failure, const QString& statement, const TDbBinds& binds) {
    const QString error = run(dm, statement, binds);
    // Only the null QString from run means success.
    if (error.isNull())
        return true;
    switch (failure) {
    case TDbFailure::Logged:
        writelogdir(error);
        break;
    case TDbFailure::Prefixed:
        log_db_error(error);
        break;
    case TDbFailure::Silent:
        break;
    case TDbFailure::Unguarded:
        // The statement is appended to the message, as in "<error> [DELETE FROM actionlist WHERE
        // ID = :id]".
        throw TDatabaseError(QStringLiteral("%1 [%2]").arg(error, statement));
    }
    return false;
}

int db_insert(TDM1& dm, TDbFailure failure, const QString& statement, const TDbBinds& binds) {
    if (!db_write(dm, failure, statement, binds))
        return 0;
    const int id = dm.qry_temp.lastInsertId().toInt();
    dm.qry_temp.finish();
    return id;
}

QSqlQuery& db_select(TDM1& dm, const QString& statement, const TDbBinds& binds) {
    // The result is not read: with Unguarded, db_write either succeeds or throws, so a returned
    // query has run.
    db_write(dm, TDbFailure::Unguarded, statement, binds);
    return dm.qry_temp;
}

int db_count(TDM1& dm, const QString& statement, const TDbBinds& binds) {
    QSqlQuery& query = db_select(dm, statement, binds);
    int rows = 0;
    while (query.next())
        ++rows;
    query.finish();
    return rows;
}
