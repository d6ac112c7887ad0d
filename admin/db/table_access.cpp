/*
 * Builds INSERT, UPDATE, DELETE and SELECT statements from ordered column lists and runs them on
 * the data module's qry_temp through db_insert, db_write and db_select, binding each value to a
 * named placeholder. TDbTable adds the table name, the parent column and the failure mode, so
 * callers only pass IDs and records. The group-link routines pass APIKEY and GRUPPENKUERZEL
 * through link_short_text on both reading and writing, so a record read back holds what was
 * stored.
 */
#include "admin/db/table_access.h"

#include "admin/db/dm1.h"
#include "admin/db/zuordnung_data.h"

#include "common/schema/db_values.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

const QString kId = QStringLiteral("ID");
constexpr qsizetype kLinkTextLength = 255;

// Placeholders of a WHERE part carry this prefix, so that a column may be set and tested in one
// statement ("SET TEXTVERARBEITUNGID = :TEXTVERARBEITUNGID WHERE TEXTVERARBEITUNGID = :w_...").
const QString kWherePrefix = QStringLiteral("w_");

// The names match those produced by assignments: {"AKTIV", true} with prefix "w_" binds ":w_AKTIV"
// to true.
TDbBinds binds_of(const TDbColumns& columns, const QString& prefix = QString()) {
    TDbBinds binds;
    for (const auto& [column, value] : columns)
        binds.append({QLatin1Char(':') + prefix + column, value});
    return binds;
}

// "<c> = :<prefix><c>" for each column, joined by `separator`.
QString assignments(const TDbColumns& columns, const QString& separator, const QString& prefix = QString()) {
    QStringList parts;
    for (const auto& column : columns)
        parts << QStringLiteral("%1 = :%2%1").arg(column.first, prefix);
    return parts.join(separator);
}

QString where_clause(const TDbColumns& where) {
    // An empty list adds no WHERE part at all, so a delete or count with no columns covers the
    // whole table.
    return where.isEmpty()
               ? QString()
               : QStringLiteral(" WHERE ") + assignments(where, QStringLiteral(" AND "), kWherePrefix);
}

TDbBinds where_binds(const TDbColumns& where) {
    return binds_of(where, kWherePrefix);
}

} // namespace

int db_insert_row(TDM1& dm, TDbFailure failure, const QString& table, const TDbColumns& columns) {
    QStringList names;
    QStringList placeholders;
    // Names and placeholders are filled in the same loop, so the n-th placeholder binds the n-th
    // column: {APIKEY, NACHRICHT} gives "(APIKEY, NACHRICHT) VALUES (:APIKEY, :NACHRICHT)".
    for (const auto& column : columns) {
        names << column.first;
        placeholders << QLatin1Char(':') + column.first;
    }
    return db_insert(
        dm, failure,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
        binds_of(columns));
}

std::optional<int> db_update_rows(TDM1& dm, TDbFailure failure, const QString& table, const TDbColumns& set,
                                  const TDbColumns& where) {
    const QString statement =
        QStringLiteral("UPDATE %1 SET %2").arg(table, assignments(set, QStringLiteral(", "))) +
        where_clause(where);
    // The SET and WHERE binds go in together. The w_ prefix keeps ":ID" in SET apart from ":w_ID"
    // in WHERE.
    if (!db_write(dm, failure, statement, binds_of(set) + where_binds(where)))
        return std::nullopt;
    // The count is read before finish() closes the statement. A result of 0 means the statement
    // ran but matched no row, which differs from nullopt for a failed statement.
    const int rows = dm.qry_temp.numRowsAffected();
    dm.qry_temp.finish();
    return rows;
}

std::optional<int> db_update_row(TDM1& dm, TDbFailure failure, const QString& table, int id,
                                 const TDbColumns& set) {
    return db_update_rows(dm, failure, table, set, {{kId, id}});
}

bool db_update_aktiv(TDM1& dm, TDbFailure failure, const QString& table, int id, bool aktiv) {
    return db_update_row(dm, failure, table, id, {{QStringLiteral("AKTIV"), aktiv}}).has_value();
}

bool db_delete_rows(TDM1& dm, TDbFailure failure, const QString& table, const TDbColumns& where) {
    return db_write(dm, failure, QStringLiteral("DELETE FROM ") + table + where_clause(where),
                    where_binds(where));
}

int db_count_rows(TDM1& dm, TDbFailure failure, const QString& table, const TDbColumns& where) {
    // Rows are counted by stepping next() through a SELECT *, so a failed statement and a match of
    // no rows both return 0.
    if (!db_write(dm, failure, QStringLiteral("SELECT * FROM ") + table + where_clause(where),
                  where_binds(where)))
        return 0;
    QSqlQuery& query = dm.qry_temp;
    int rows = 0;
    while (query.next())
        ++rows;
    query.finish();
    return rows;
}

QString link_short_text(const QString& text) {
    return text.left(kLinkTextLength);
}

// The parameter is a copy, so the caller's record keeps its full-length texts.
TZuordnungData stored_group_link(TZuordnungData data) {
    data.apikey = link_short_text(data.apikey);
    data.gruppenkuerzel = link_short_text(data.gruppenkuerzel);
    return data;
}

TDbColumns group_link_columns(const TZuordnungData& data) {
    return {{QStringLiteral("APIKEY"), link_short_text(data.apikey)},
            {QStringLiteral("GRUPPENKUERZEL"), link_short_text(data.gruppenkuerzel)},
            {QStringLiteral("NACHRICHT"), data.nachricht}};
}

int TDbTable::insert(TDM1& dm, const TDbColumns& columns) const {
    return db_insert_row(dm, failure, table, columns);
}

std::optional<QSqlRecord> TDbTable::read_row(TDM1& dm, int id) const {
    QSqlQuery& query = db_select(dm, QStringLiteral("SELECT * FROM %1 WHERE %2 = :%2").arg(table, kId),
                                 {{QLatin1Char(':') + kId, id}});
    // The record is copied before finish() closes the query, and it is thrown away when next()
    // found no row.
    const bool found = query.next();
    const QSqlRecord row = query.record();
    query.finish();
    if (!found)
        return std::nullopt;
    return row;
}

TZuordnungData TDbTable::read_group_link(const QSqlRecord& row) const {
    // A column the table does not have reads as the field's default.
    const auto value = [&](const QString& column) {
        return row.contains(column) ? row.value(column) : QVariant();
    };
    const auto text = [&](const QString& column) { return value(column).toString(); };
    const auto number = [&](const QString& column) { return value(column).toInt(); };
    // A missing numeric column gives 0 and a missing text column gives an empty string. A source
    // table's empty parent_column therefore yields parent_id 0.
    TZuordnungData data{.id = number(kId),
                        .parent_id = number(parent_column),
                        .apikey = link_short_text(text(QStringLiteral("APIKEY"))),
                        .gruppenkuerzel = link_short_text(text(QStringLiteral("GRUPPENKUERZEL"))),
                        .nachricht = text(QStringLiteral("NACHRICHT")),
                        .aktiv = db_bool(value(QStringLiteral("AKTIV"))),
                        .delay = number(QStringLiteral("DELAY")),
                        .filter = text(QStringLiteral("FILTER")),
                        .textverarbeitungid = number(QStringLiteral("TEXTVERARBEITUNGID")),
                        .kennung = text(QStringLiteral("KENNUNG")),
                        .opta = text(QStringLiteral("OPTA")),
                        .issi = text(QStringLiteral("ISSI"))};
    return data;
}

int TDbTable::insert_group_link(TDM1& dm, const TZuordnungData& data, int parent_id, bool with_delay) const {
    TDbColumns columns = group_link_columns(data);
    // The parent ID follows the group columns. Without with_delay, DELAY is left out of the INSERT
    // and the row takes whatever the table gives it.
    columns.append({parent_column, parent_id});
    if (with_delay)
        columns.append({QStringLiteral("DELAY"), data.delay});
    return insert(dm, columns);
}

bool TDbTable::update_group_link(TDM1& dm, const TZuordnungData& data, int id, bool with_delay) const {
    TDbColumns columns = group_link_columns(data);
    // An update never writes the parent column, so an edited link stays under its source row.
    if (with_delay)
        columns.append({QStringLiteral("DELAY"), data.delay});
    return update(dm, id, columns).has_value();
}

std::optional<int> TDbTable::update(TDM1& dm, int id, const TDbColumns& set) const {
    return db_update_row(dm, failure, table, id, set);
}

bool TDbTable::update_aktiv(TDM1& dm, int id, bool aktiv) const {
    return db_update_aktiv(dm, failure, table, id, aktiv);
}

bool TDbTable::delete_id(TDM1& dm, int id) const {
    return db_delete_rows(dm, failure, table, {{kId, id}});
}

bool TDbTable::delete_with_parent(TDM1& dm, int parent_id) const {
    return db_delete_rows(dm, failure, table, {{parent_column, parent_id}});
}

bool TDbTable::delete_with_apikey(TDM1& dm, const QString& apikey) const {
    return db_delete_rows(dm, failure, table, {{QStringLiteral("APIKEY"), apikey}});
}

int TDbTable::count_with_parent(TDM1& dm, int parent_id) const {
    return db_count_rows(dm, failure, table, {{parent_column, parent_id}});
}

int TDbTable::count_with_gruppenkuerzel(TDM1& dm, const QString& apikey,
                                        const QString& gruppenkuerzel) const {
    // Both columns must match, joined by AND. The values are compared as passed, without
    // link_short_text.
    return db_count_rows(
        dm, failure, table,
        {{QStringLiteral("APIKEY"), apikey}, {QStringLiteral("GRUPPENKUERZEL"), gruppenkuerzel}});
}

TDbColumns vehicle_link_columns(const TZuordnungData& data) {
    // The vehicle columns are appended after the three group columns, in this order. Unlike APIKEY
    // and GRUPPENKUERZEL, they are written without shortening.
    return group_link_columns(data) + TDbColumns{{QStringLiteral("KENNUNG"), data.kennung},
                                                 {QStringLiteral("OPTA"), data.opta},
                                                 {QStringLiteral("ISSI"), data.issi}};
}
