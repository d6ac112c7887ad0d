#pragma once

#include "admin/db/db_routine.h"

#include <optional>
#include <utility>

// Statement builders of the table routines: each names its table and columns and runs one
// statement on dm.qry_temp through db_write, with every value bound by its column's name.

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
// "UPDATE <table> SET AKTIV = :AKTIV WHERE ID = :ID".
void db_update_aktiv(TDM1& dm, TDbFailure failure, const QString& table, int id, bool aktiv);
// "DELETE FROM <table> WHERE <w> = :<w> AND ...": true when it ran.
bool db_delete_rows(TDM1& dm, TDbFailure failure, const QString& table, const TDbColumns& where);
// "SELECT * FROM <table> WHERE <w> = :<w> AND ...": the number of rows; 0 on failure.
int db_count_rows(TDM1& dm, TDbFailure failure, const QString& table, const TDbColumns& where);
// "SELECT <column> FROM <table> WHERE ID = :ID": the text of the first row, empty when there is none.
// Unguarded.
QString db_text_by_id(TDM1& dm, const QString& table, const QString& column, int id);

// The columns every group link writes: APIKEY, GRUPPENKUERZEL, NACHRICHT.
TDbColumns group_link_columns(const QString& apikey, const QString& gruppenkuerzel, const QString& nachricht);

struct TZuordnungData;
// The columns of a link that may name a vehicle instead of a group: APIKEY, GRUPPENKUERZEL,
// KENNUNG, OPTA, ISSI, NACHRICHT from the record.
TDbColumns vehicle_link_columns(const TZuordnungData& data);

// One table as its routines use it: its name, how its writes handle a failure and, for a link
// table, the column of the source row's ID.
struct TDbTable {
    explicit TDbTable(QString table_name, QString parent = QString(),
                      TDbFailure on_failure = TDbFailure::Logged)
        : table(std::move(table_name)), parent_column(std::move(parent)), failure(on_failure) {}

    QString table;
    QString parent_column; // ZVEIID; empty for a source table
    TDbFailure failure;

    int insert(TDM1& dm, const TDbColumns& columns) const;
    // A group link of a link table: APIKEY, GRUPPENKUERZEL, NACHRICHT, the parent's ID and, when
    // given, DELAY.
    int insert_group_link(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                          const QString& nachricht, int parent_id,
                          std::optional<int> delay = std::nullopt) const;
    // Writes APIKEY, GRUPPENKUERZEL, NACHRICHT and, when given, DELAY of a link; true when it ran.
    bool update_group_link(TDM1& dm, int id, const QString& apikey, const QString& gruppenkuerzel,
                           const QString& nachricht, std::optional<int> delay = std::nullopt) const;
    // The number of rows changed; nothing on failure.
    std::optional<int> update(TDM1& dm, int id, const TDbColumns& set) const;
    void update_aktiv(TDM1& dm, int id, bool aktiv) const;
    void delete_id(TDM1& dm, int id) const;
    void delete_with_parent(TDM1& dm, int parent_id) const;
    void delete_with_apikey(TDM1& dm, const QString& apikey) const;
    int count_with_parent(TDM1& dm, int parent_id) const;
    int count_with_gruppenkuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel) const;
    // Unguarded look-ups of a link's key and group.
    QString apikey(TDM1& dm, int id) const;
    QString gruppenkuerzel(TDM1& dm, int id) const;
    QString text_by_id(TDM1& dm, const QString& column, int id) const;
};
