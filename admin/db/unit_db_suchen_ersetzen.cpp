/*
 * Stores the search-and-replace catalogue, categories in suchen_ersetzen and their rules in
 * suchen_ersetzen_detail tied by TYPID, and builds the catalogue tree from them. Writes go through
 * the two TDbTable objects, while the loaders read directly through the data module's
 * qry_suchen_ersetzen and qry_suchen_ersetzen_detail. The category loader adds each category as a
 * folder node and loads its rules at once, so both queries are open together while the tree is
 * built.
 */
#include "admin/db/unit_db_suchen_ersetzen.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

const TDbTable kSuchenErsetzenTable{QStringLiteral("suchen_ersetzen")};
const TDbTable kSuchenErsetzenDetailTable{QStringLiteral("suchen_ersetzen_detail"), QStringLiteral("TYPID")};

namespace {

// TYPID is not in this list: insert adds it and update leaves it, so a rule stays in the category
// it was created in.
TDbColumns rule_columns(const TSuchenErsetzenDetailData& data) {
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("SEARCHTEXT"), data.searchtext},
            {QStringLiteral("REGEX"), data.regex},
            {QStringLiteral("ERSETZEN"), data.ersetzen},
            {QStringLiteral("AKTIV"), data.aktiv}};
}

} // namespace

int insert_db_suchen_ersetzen(TDM1& dm, const TSuchenErsetzenData& data) {
    // Only the name is written; the record's aktiv is never stored by insert or update.
    return kSuchenErsetzenTable.insert(dm, {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung}});
}

int update_db_suchen_ersetzen(TDM1& dm, const TSuchenErsetzenData& data) {
    return kSuchenErsetzenTable.update(dm, data.id, {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung}})
        .value_or(0);
}

bool delete_db_suchen_ersetzen(TDM1& dm, int id) {
    return kSuchenErsetzenTable.delete_id(dm, id);
}

int insert_db_suchen_ersetzen_detail(TDM1& dm, const TSuchenErsetzenDetailData& data) {
    return kSuchenErsetzenDetailTable.insert(
        dm, rule_columns(data) + TDbColumns{{kSuchenErsetzenDetailTable.parent_column, data.typid}});
}

int update_db_suchen_ersetzen_detail(TDM1& dm, const TSuchenErsetzenDetailData& data) {
    return kSuchenErsetzenDetailTable.update(dm, data.id, rule_columns(data)).value_or(0);
}

bool delete_db_suchen_ersetzen_detail(TDM1& dm, int id) {
    return kSuchenErsetzenDetailTable.delete_id(dm, id);
}

bool delete_db_suchen_ersetzen_detail_with_typid(TDM1& dm, int typid) {
    return kSuchenErsetzenDetailTable.delete_with_parent(dm, typid);
}

void load_db_suchen_ersetzen_nodes(TDM1& dm, TSuchenErsetzenTreeModel& tree, const QModelIndex& parent) {
    // Closing the detail query first leaves it closed even when there are no categories to reload
    // it for.
    dm.qry_suchen_ersetzen_detail.close();
    TDMQuery& query = dm.qry_suchen_ersetzen;
    // Closing before set_statement ensures open runs the new statement rather than keeping earlier
    // rows.
    query.close(); // a new statement runs afresh
    query.set_statement(QStringLiteral("SELECT * FROM suchen_ersetzen ORDER BY BEZEICHNUNG"));
    query.open();
    for (int i = 0; i < query.rowCount(); ++i) {
        const QSqlRecord row = query.record(i);
        auto data = std::make_unique<TTreeDataSEClass>();
        data->Fid = row.value(QStringLiteral("ID")).toInt();
        data->Fbezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString();
        data->Faktiv = db_bool(row.value(QStringLiteral("AKTIV")));
        data->Fisfolder = true;
        // The detail loader runs for each category before the next row; it uses a separate query
        // object, and this loop reads its own rows by index.
        const QModelIndex node = tree.AddVSTStructure(parent, std::move(data));
        load_db_suchen_ersetzen_detail_nodes(dm, tree, node, row.value(QStringLiteral("ID")).toInt());
    }
    query.close();
}

void load_db_suchen_ersetzen_detail_nodes(TDM1& dm, TSuchenErsetzenTreeModel& tree, const QModelIndex& node,
                                          int id) {
    TDMQuery& query = dm.qry_suchen_ersetzen_detail;
    // reload binds TYPID to the category's ID, so each call shows only that category's rules,
    // ordered by ID.
    query.reload(QStringLiteral("SELECT * FROM suchen_ersetzen_detail WHERE TYPID = :TYPID ORDER BY ID"),
                 {{QStringLiteral(":TYPID"), id}});
    for (int i = 0; i < query.rowCount(); ++i) {
        const QSqlRecord row = query.record(i);
        auto data = std::make_unique<TTreeDataSEClass>();
        // Fisfolder stays false, which marks the node as a rule rather than a category.
        data->Fbezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString();
        data->Fsearchtext = row.value(QStringLiteral("SEARCHTEXT")).toString();
        data->Fregex = row.value(QStringLiteral("REGEX")).toString();
        data->Fersetzen = db_bool(row.value(QStringLiteral("ERSETZEN")));
        data->Faktiv = db_bool(row.value(QStringLiteral("AKTIV")));
        data->Fid = row.value(QStringLiteral("ID")).toInt();
        tree.AddVSTStructure(node, std::move(data));
    }
    query.close();
}
