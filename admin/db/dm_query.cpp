/*
 * Runs one prepared statement on a named QtSql connection and holds all of its rows in the model.
 * An open flag decides what the public calls do: open() runs only when the query is closed,
 * requery() runs only when it is open, and close() clears only when it is open. reload() closes,
 * swaps the statement and its values, and then always runs. run() does the work for all of them.
 */
#include "admin/db/dm_query.h"

#include "common/schema/database_error.h"
#include "common/schema/db_values.h"
#include "common/schema/sqlite_connection.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

TDMQuery::TDMQuery(const QString& statement, QObject* parent)
    : QSqlQueryModel(parent), statement_(statement) {}

void TDMQuery::set_statement(const QString& statement, const TDbBinds& binds) {
    statement_ = statement;
    binds_ = binds;
}

void TDMQuery::open() {
    if (!open_)
        run();
}

void TDMQuery::requery() {
    if (open_)
        run();
}

void TDMQuery::reload(const QString& statement, const TDbBinds& binds) {
    close();
    set_statement(statement, binds);
    run();
}

void TDMQuery::close() {
    if (!open_)
        return;
    open_ = false;
    clear();
}

void TDMQuery::run() {
    // The false argument looks the connection up without opening it, so an unknown or closed
    // connection throws here instead of connecting silently.
    const QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isOpen())
        throw TDatabaseError(QStringLiteral("no database connection [%1]").arg(statement_));
    QSqlQuery query(db);
    query.setForwardOnly(false);
    if (!query.prepare(statement_))
        throw TDatabaseError(QStringLiteral("%1 [%2]").arg(sql_error_text(query.lastError()), statement_));
    for (const auto& [name, value] : binds_)
        query.bindValue(name, db_bind_value(value));
    if (!query.exec())
        throw TDatabaseError(QStringLiteral("%1 [%2]").arg(sql_error_text(query.lastError()), statement_));
    setQuery(std::move(query));
    // Every row is fetched before open_ is set and opened() is emitted, so listeners see the full
    // rowCount(). A throw above leaves open_ unchanged, and after reload() that means the query
    // stays closed.
    while (canFetchMore())
        fetchMore();
    open_ = true;
    emit opened();
}

QVariant TDMQuery::value(int row, const QString& column) const {
    if (row < 0 || row >= rowCount())
        return QVariant();
    return record(row).value(column);
}
