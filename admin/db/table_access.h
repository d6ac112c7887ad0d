#pragma once

#include "admin/db/db_routine.h"

#include <QSqlRecord>
#include <optional>
#include <type_traits>
#include <utility>

// Statement builders of the table routines: each names its table and columns and runs one
// statement on dm.qry_temp through db_write, with every value bound by its column's name.

struct TZuordnungData;

// Column name -> value, in statement order ("APIKEY" -> key).
using TDbColumns = QList<QPair<QString, QVariant>>;

// "INSERT INTO <table> (<c>, ...) VALUES (:<c>, ...)": the new row's ID; 0 on failure.
int db_insert_row(TDM1& dm, TDbFailure failure, const QString& table, const TDbColumns& columns);
// "UPDATE <table> SET <c> = :<c>, ... WHERE <w> = :<w> AND ...": the number of rows changed, nothing
// on failure.
std::optional<int> db_update_rows(TDM1& dm, TDbFailure failure, const QString& table, const TDbColumns& set,
                                  const TDbColumns& where);
// The same for the one row with this ID.
std::optional<int> db_update_row(TDM1& dm, TDbFailure failure, const QString& table, int id,
                                 const TDbColumns& set);
// "UPDATE <table> SET AKTIV = :AKTIV WHERE ID = :ID": true when it ran.
bool db_update_aktiv(TDM1& dm, TDbFailure failure, const QString& table, int id, bool aktiv);
// "DELETE FROM <table> WHERE <w> = :<w> AND ...": true when it ran.
bool db_delete_rows(TDM1& dm, TDbFailure failure, const QString& table, const TDbColumns& where);
// "SELECT * FROM <table> WHERE <w> = :<w> AND ...": the number of rows; 0 on failure.
int db_count_rows(TDM1& dm, TDbFailure failure, const QString& table, const TDbColumns& where);

// The one rule for the key and the group of a link row: at most 255 characters. The group-link
// reader and every group-link writer apply it, so a link's record holds what its row holds.
QString link_short_text(const QString& text);
// The record as the group-link writers store it (key and group by link_short_text), for a node that
// is to hold what its row holds.
TZuordnungData stored_group_link(TZuordnungData data);

// The columns every group link writes: APIKEY, GRUPPENKUERZEL (both by link_short_text), NACHRICHT
// from the record.
TDbColumns group_link_columns(const TZuordnungData& data);

// The columns of a link that may name a vehicle instead of a group: the group link's columns and
// KENNUNG, OPTA, ISSI from the record.
TDbColumns vehicle_link_columns(const TZuordnungData& data);

// One table as its routines use it: its name, how its writes handle a failure and, for a link
// table, the column of the source row's ID. Each unit exports its tables' descriptors in its
// header; the kind table (source_kinds.h) points to them. Every write says whether its statement
// ran (true also when no row matched); a failure is handled as `failure` says.
struct TDbTable {
    explicit TDbTable(QString table_name, QString parent = QString(),
                      TDbFailure on_failure = TDbFailure::Logged)
        : table(std::move(table_name)), parent_column(std::move(parent)), failure(on_failure) {}

    QString table;
    QString parent_column; // ZVEIID; empty for a source table
    TDbFailure failure;

    int insert(TDM1& dm, const TDbColumns& columns) const;
    // The row with this ID ("SELECT * ... WHERE ID = :ID") as the family's reader makes its record;
    // nothing when there is none. Unguarded: a failing read raises TDatabaseError.
    template <class Read>
    auto read_id(TDM1& dm, int id, Read read) const
        -> std::optional<std::invoke_result_t<Read, const QSqlRecord&>> {
        const std::optional<QSqlRecord> row = read_row(dm, id);
        if (!row)
            return std::nullopt;
        return read(*row);
    }
    // The record of a row of a group-link table: ID, the parent's ID, APIKEY and GRUPPENKUERZEL (by
    // link_short_text), NACHRICHT, AKTIV, and those of DELAY, FILTER, TEXTVERARBEITUNGID, KENNUNG,
    // OPTA and ISSI that the row has.
    TZuordnungData read_group_link(const QSqlRecord& row) const;
    // A group link of a link table: the record's APIKEY, GRUPPENKUERZEL, NACHRICHT, the parent's ID
    // and, with `with_delay`, the record's DELAY; the new ID, 0 on failure.
    int insert_group_link(TDM1& dm, const TZuordnungData& data, int parent_id, bool with_delay) const;
    // Writes the record's APIKEY, GRUPPENKUERZEL, NACHRICHT and, with `with_delay`, DELAY to the
    // link `id`.
    bool update_group_link(TDM1& dm, const TZuordnungData& data, int id, bool with_delay) const;
    // The number of rows changed; nothing on failure.
    std::optional<int> update(TDM1& dm, int id, const TDbColumns& set) const;
    bool update_aktiv(TDM1& dm, int id, bool aktiv) const;
    bool delete_id(TDM1& dm, int id) const;
    bool delete_with_parent(TDM1& dm, int parent_id) const;
    bool delete_with_apikey(TDM1& dm, const QString& apikey) const;
    int count_with_parent(TDM1& dm, int parent_id) const;
    int count_with_gruppenkuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel) const;

private:
    std::optional<QSqlRecord> read_row(TDM1& dm, int id) const;
};
