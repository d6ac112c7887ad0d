/*
 * Stores ZVEI sources in the zvei table and their group links in api_zvei, and loads both into the
 * overview tree. Links hang off a source through the ZVEIID parent column of kZveiLinkTable, which
 * the delete, count and insert helpers use. Link writes start from group_link_columns and add
 * FILTER and DELAY. Insert also sets the parent; update leaves it out, so an update never moves a
 * link to another source.
 */
#include "admin/db/unit_db_zvei.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "admin/db/zuordnung_data.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

const TDbTable kZveiTable{QStringLiteral("zvei")};
// The second argument names the parent column; insert_db_zvei_api reads it back as
// kZveiLinkTable.parent_column.
const TDbTable kZveiLinkTable{QStringLiteral("api_zvei"), QStringLiteral("ZVEIID")};

namespace {

TDbColumns zvei_columns(const TZveiData& data) {
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("ZVEI"), data.zvei},
            {QStringLiteral("ZVEI_SIRENE"), data.zvei_sirene},
            {QStringLiteral("AKTIV"), data.aktiv}};
}

} // namespace

TZveiData read_zvei(const QSqlRecord& row) {
    return {.id = row.value(QStringLiteral("ID")).toInt(),
            .zvei = row.value(QStringLiteral("ZVEI")).toString(),
            .zvei_sirene = row.value(QStringLiteral("ZVEI_SIRENE")).toString(),
            .bezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString(),
            .aktiv = db_bool(row.value(QStringLiteral("AKTIV")))};
}

int insert_db_zvei(TDM1& dm, const TZveiData& data) {
    return kZveiTable.insert(dm, zvei_columns(data));
}

bool update_db_zvei(TDM1& dm, const TZveiData& data) {
    return kZveiTable.update(dm, data.id, zvei_columns(data)).has_value();
}

bool delete_db_zvei(TDM1& dm, int id) {
    return kZveiTable.delete_id(dm, id);
}

bool update_db_zvei_aktiv(TDM1& dm, int id, bool aktiv) {
    return kZveiTable.update_aktiv(dm, id, aktiv);
}

// The parent comes from the zveiid argument. For example, insert_db_zvei_api(dm, d, 7) makes a
// link of source 7.
int insert_db_zvei_api(TDM1& dm, const TZuordnungData& data, int zveiid) {
    return kZveiLinkTable.insert(dm, group_link_columns(data) +
                                         TDbColumns{{QStringLiteral("FILTER"), data.filter},
                                                    {kZveiLinkTable.parent_column, zveiid},
                                                    {QStringLiteral("DELAY"), data.delay}});
}

bool update_db_zvei_api(TDM1& dm, const TZuordnungData& data, int id) {
    return kZveiLinkTable
        .update(dm, id,
                group_link_columns(data) + TDbColumns{{QStringLiteral("FILTER"), data.filter},
                                                      {QStringLiteral("DELAY"), data.delay}})
        .has_value();
}

// Removes every link whose ZVEIID matches; the zvei row itself is not touched.
bool delete_db_zvei_api_with_zveiid(TDM1& dm, int zveiid) {
    return kZveiLinkTable.delete_with_parent(dm, zveiid);
}

bool delete_db_zvei_api(TDM1& dm, int id) {
    return kZveiLinkTable.delete_id(dm, id);
}

bool delete_db_zvei_api_with_apikey(TDM1& dm, const QString& apikey) {
    return kZveiLinkTable.delete_with_apikey(dm, apikey);
}

int count_db_zvei_api_with_zveiid(TDM1& dm, int zveiid) {
    return kZveiLinkTable.count_with_parent(dm, zveiid);
}

// Takes no parent argument, so it counts rows matching both APIKEY and GRUPPENKUERZEL under every
// source.
int count_db_zvei_api_with_gruppenkuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel) {
    return kZveiLinkTable.count_with_gruppenkuerzel(dm, apikey, gruppenkuerzel);
}

bool update_db_zvei_api_aktiv(TDM1& dm, int id, bool aktiv) {
    return kZveiLinkTable.update_aktiv(dm, id, aktiv);
}

void load_db_zvei_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes shape = source_nodes(TInternDataSource::dsZVEI);
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) { data.Frecord = read_zvei(row); };
    load_source_nodes(dm, tree, folder, iow_show, shape);
}

void load_db_zvei_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int zveiid) {
    // Links are listed sorted by APIKEY, then GRUPPENKUERZEL; group_links receives the clause as
    // text.
    TGroupLinks shape =
        group_links(TInternDataSource::dsZVEI, QStringLiteral("ORDER BY APIKEY, GRUPPENKUERZEL"));
    load_group_link_nodes(dm, tree, node, zveiid, shape);
}
