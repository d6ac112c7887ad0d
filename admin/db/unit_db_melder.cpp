/*
 * Stores pager receiver records in melder and their group links in api_melder through the shared
 * TDbTable helpers, and loads both levels into the overview tree. melder_columns is the single
 * column list for insert and update. read_melder is its inverse for the tree loader and reads TYP
 * and PORT as numbers. Links are inserted without DELAY and updated with it.
 */
#include "admin/db/unit_db_melder.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "admin/db/zuordnung_data.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

const TDbTable kMelderTable{QStringLiteral("melder")};
const TDbTable kMelderLinkTable{QStringLiteral("api_melder"), QStringLiteral("MELDERID")};

namespace {

// Insert and update write the same six columns; the update chooses its row by data.id.
TDbColumns melder_columns(const TMelderData& data) {
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("KENNUNG"), data.kennung},
            {QStringLiteral("DELIMITER"), data.delimiter},
            {QStringLiteral("TYP"), data.typ},
            {QStringLiteral("PORT"), data.port},
            {QStringLiteral("AKTIV"), data.aktiv}};
}

} // namespace

TMelderData read_melder(const QSqlRecord& row) {
    TMelderData data;
    data.id = row.value(QStringLiteral("ID")).toInt();
    data.bezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString();
    data.kennung = row.value(QStringLiteral("KENNUNG")).toString();
    data.delimiter = row.value(QStringLiteral("DELIMITER")).toString();
    data.typ = row.value(QStringLiteral("TYP")).toInt();
    // PORT is read as an integer here, so a non-numeric value becomes 0 through QVariant::toInt.
    data.port = row.value(QStringLiteral("PORT")).toInt();
    data.aktiv = db_bool(row.value(QStringLiteral("AKTIV")));
    return data;
}

int insert_db_melder(TDM1& dm, const TMelderData& data) {
    return kMelderTable.insert(dm, melder_columns(data));
}

bool update_db_melder(TDM1& dm, const TMelderData& data) {
    return kMelderTable.update(dm, data.id, melder_columns(data)).has_value();
}

bool delete_db_melder(TDM1& dm, int id) {
    return kMelderTable.delete_id(dm, id);
}

bool update_db_melder_aktiv(TDM1& dm, int id, bool aktiv) {
    return kMelderTable.update_aktiv(dm, id, aktiv);
}

int insert_db_melder_api(TDM1& dm, const TZuordnungData& data, int melderid) {
    // false on insert and true on update: per the header, DELAY is written only when a link is
    // edited.
    return kMelderLinkTable.insert_group_link(dm, data, melderid, false);
}

bool update_db_melder_api(TDM1& dm, const TZuordnungData& data, int id) {
    return kMelderLinkTable.update_group_link(dm, data, id, true);
}

bool delete_db_melder_api(TDM1& dm, int id) {
    return kMelderLinkTable.delete_id(dm, id);
}

bool delete_db_melder_api_with_melderid(TDM1& dm, int melderid) {
    return kMelderLinkTable.delete_with_parent(dm, melderid);
}

bool delete_db_melder_api_with_apikey(TDM1& dm, const QString& apikey) {
    return kMelderLinkTable.delete_with_apikey(dm, apikey);
}

int count_db_melder_api_with_melderid(TDM1& dm, int melderid) {
    return kMelderLinkTable.count_with_parent(dm, melderid);
}

bool update_db_melder_api_aktiv(TDM1& dm, int id, bool aktiv) {
    return kMelderLinkTable.update_aktiv(dm, id, aktiv);
}

void load_db_melder_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes shape = source_nodes(TInternDataSource::dsMELDER);
    // Each receiver node keeps its read_melder record in Frecord.
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) { data.Frecord = read_melder(row); };
    load_source_nodes(dm, tree, folder, iow_show, shape);
}

void load_db_melder_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int melderid) {
    // Links sort by key, then link ID, so the links of one key stay together.
    TGroupLinks shape = group_links(TInternDataSource::dsMELDER, QStringLiteral("ORDER BY APIKEY, ID"));
    load_group_link_nodes(dm, tree, node, melderid, shape);
}
