/*
 * Keeps text-recognition rules in texterkennung and their links in api_texterkennung, and loads
 * both into the overview tree. Both TDbTable objects are built with TDbFailure::Silent, unlike the
 * tables of the other files, and that mode also reaches the bulk reset through
 * kTexterkennungLinkTable.failure. Links are group link columns plus a TEXTVERARBEITUNGID, and all
 * links can be cleared of one text-processing configuration in a single statement.
 */
#include "admin/db/unit_db_texterkennung.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "admin/db/zuordnung_data.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

const TDbTable kTexterkennungTable{QStringLiteral("texterkennung"), QString(), TDbFailure::Silent};
const TDbTable kTexterkennungLinkTable{QStringLiteral("api_texterkennung"), QStringLiteral("TEXTERKENNUNGID"),
                                       TDbFailure::Silent};

namespace {

// One column name shared by the link insert, the link update and the bulk reset, so the three
// always name the same column.
const QString kTv = QStringLiteral("TEXTVERARBEITUNGID");

TDbColumns texterkennung_columns(const TTexterkennungData& data) {
    // TYPID is in this list, so unlike the suchen_ersetzen rules an update rewrites it too; ID is
    // left out, so the key never changes.
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung}, {QStringLiteral("TYPID"), data.typid},
            {QStringLiteral("SEARCHTEXT"), data.searchtext},   {QStringLiteral("REGEX"), data.regex},
            {QStringLiteral("ERSETZEN"), data.ersetzen},       {QStringLiteral("AKTIV"), data.aktiv}};
}

} // namespace

TTexterkennungData read_texterkennung(const QSqlRecord& row) {
    TTexterkennungData data;
    data.id = row.value(QStringLiteral("ID")).toInt();
    data.bezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString();
    data.typid = row.value(QStringLiteral("TYPID")).toInt();
    data.searchtext = row.value(QStringLiteral("SEARCHTEXT")).toString();
    data.regex = row.value(QStringLiteral("REGEX")).toString();
    data.ersetzen = db_bool(row.value(QStringLiteral("ERSETZEN")));
    data.aktiv = db_bool(row.value(QStringLiteral("AKTIV")));
    return data;
}

bool update_db_texterkennung(TDM1& dm, const TTexterkennungData& data) {
    // True also when data.id matches no row, since has_value only tells that the statement ran.
    return kTexterkennungTable.update(dm, data.id, texterkennung_columns(data)).has_value();
}

int insert_db_texterkennung(TDM1& dm, const TTexterkennungData& data) {
    return kTexterkennungTable.insert(dm, texterkennung_columns(data));
}

bool delete_db_texterkennung(TDM1& dm, int id) {
    return kTexterkennungTable.delete_id(dm, id);
}

bool update_db_texterkennung_aktiv(TDM1& dm, int id, bool aktiv) {
    return kTexterkennungTable.update_aktiv(dm, id, aktiv);
}

int insert_db_texterkennung_api(TDM1& dm, const TZuordnungData& data, int texterkennungid) {
    // The parent ID goes in only on insert; update_db_texterkennung_api writes the group columns
    // and TEXTVERARBEITUNGID but never the parent, so a link stays with its rule.
    return kTexterkennungLinkTable.insert(
        dm, group_link_columns(data) + TDbColumns{{kTexterkennungLinkTable.parent_column, texterkennungid},
                                                  {kTv, data.textverarbeitungid}});
}

bool update_db_texterkennung_api(TDM1& dm, const TZuordnungData& data, int id) {
    return kTexterkennungLinkTable
        .update(dm, id, group_link_columns(data) + TDbColumns{{kTv, data.textverarbeitungid}})
        .has_value();
}

int update_db_texterkennung_api_reset_textverarbeitungid(TDM1& dm, int textverarbeitungid) {
    // Sets TEXTVERARBEITUNGID to 0 on every link holding the given ID and returns how many: two
    // such links give 2; a failure also gives 0.
    return db_update_rows(dm, kTexterkennungLinkTable.failure, kTexterkennungLinkTable.table, {{kTv, 0}},
                          {{kTv, textverarbeitungid}})
        .value_or(0);
}

bool delete_db_texterkennung_api_with_texterkennungid(TDM1& dm, int texterkennungid) {
    return kTexterkennungLinkTable.delete_with_parent(dm, texterkennungid);
}

bool delete_db_texterkennung_api(TDM1& dm, int id) {
    return kTexterkennungLinkTable.delete_id(dm, id);
}

bool delete_db_texterkennung_api_with_apikey(TDM1& dm, const QString& apikey) {
    return kTexterkennungLinkTable.delete_with_apikey(dm, apikey);
}

int count_db_texterkennung_api_with_texterkennungid(TDM1& dm, int texterkennungid) {
    return kTexterkennungLinkTable.count_with_parent(dm, texterkennungid);
}

bool update_db_texterkennung_api_aktiv(TDM1& dm, int id, bool aktiv) {
    return kTexterkennungLinkTable.update_aktiv(dm, id, aktiv);
}

void load_db_texterkennung_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder,
                                 bool iow_show) {
    TSourceNodes shape = source_nodes(TInternDataSource::dsTE);
    // Each node keeps its row's full read_texterkennung record in Frecord.
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) { data.Frecord = read_texterkennung(row); };
    load_source_nodes(dm, tree, folder, iow_show, shape);
}

void load_db_texterkennung_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node,
                                     int texterkennungid) {
    // Links are ordered by API key, then group abbreviation, with the default node text.
    TGroupLinks shape =
        group_links(TInternDataSource::dsTE, QStringLiteral("ORDER BY APIKEY, GRUPPENKUERZEL"));
    load_group_link_nodes(dm, tree, node, texterkennungid, shape);
}
