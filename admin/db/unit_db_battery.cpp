/*
 * Maps battery rows and their api_battery group links to records, and builds their tree nodes.
 * Every write goes through the two TDbTable objects. battery_columns keeps insert and update
 * writing the same three columns. The loaders only fill in the kind's shape: the record reader for
 * source nodes, and the sort order for link nodes.
 */
#include "admin/db/unit_db_battery.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "admin/db/zuordnung_data.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

// Source table; no parent column is given.
const TDbTable kBatteryTable{QStringLiteral("battery")};
// BATTERYID is the parent column, so the _with_batteryid functions select and delete by battery.
const TDbTable kBatteryLinkTable{QStringLiteral("api_battery"), QStringLiteral("BATTERYID")};

namespace {

// ID is not among the columns: insert gets it from the database, and update takes it from data.id.
TDbColumns battery_columns(const TBatteryData& data) {
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("TYP"), data.typ},
            {QStringLiteral("AKTIV"), data.aktiv}};
}

} // namespace

TBatteryData read_battery(const QSqlRecord& row) {
    return {.id = row.value(QStringLiteral("ID")).toInt(),
            .bezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString(),
            .typ = row.value(QStringLiteral("TYP")).toInt(),
            .aktiv = db_bool(row.value(QStringLiteral("AKTIV")))};
}

int insert_db_battery(TDM1& dm, const TBatteryData& data) {
    return kBatteryTable.insert(dm, battery_columns(data));
}

bool update_db_battery(TDM1& dm, const TBatteryData& data) {
    return kBatteryTable.update(dm, data.id, battery_columns(data)).has_value();
}

bool delete_db_battery(TDM1& dm, int id) {
    return kBatteryTable.delete_id(dm, id);
}

bool update_db_battery_aktiv(TDM1& dm, int id, bool aktiv) {
    return kBatteryTable.update_aktiv(dm, id, aktiv);
}

int insert_db_battery_api(TDM1& dm, const TZuordnungData& data, int batteryid) {
    return kBatteryLinkTable.insert_group_link(dm, data, batteryid, false);
}

bool update_db_battery_api(TDM1& dm, const TZuordnungData& data, int id) {
    return kBatteryLinkTable.update_group_link(dm, data, id, true);
}

bool delete_db_battery_api(TDM1& dm, int id) {
    return kBatteryLinkTable.delete_id(dm, id);
}

bool delete_db_battery_api_with_batteryid(TDM1& dm, int batteryid) {
    return kBatteryLinkTable.delete_with_parent(dm, batteryid);
}

bool delete_db_battery_api_with_apikey(TDM1& dm, const QString& apikey) {
    return kBatteryLinkTable.delete_with_apikey(dm, apikey);
}

int count_db_battery_api_with_batteryid(TDM1& dm, int batteryid) {
    return kBatteryLinkTable.count_with_parent(dm, batteryid);
}

bool update_db_battery_api_aktiv(TDM1& dm, int id, bool aktiv) {
    return kBatteryLinkTable.update_aktiv(dm, id, aktiv);
}

void load_db_battery_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes shape = source_nodes(TInternDataSource::dsBATTERY);
    // The whole record, ID included, goes into the node, where record_source_id reads it.
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) { data.Frecord = read_battery(row); };
    load_source_nodes(dm, tree, folder, iow_show, shape);
}

void load_db_battery_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int batteryid) {
    // Link nodes sort by API key, then by link ID within a key.
    TGroupLinks shape = group_links(TInternDataSource::dsBATTERY, QStringLiteral("ORDER BY APIKEY, ID"));
    load_group_link_nodes(dm, tree, node, batteryid, shape);
}
