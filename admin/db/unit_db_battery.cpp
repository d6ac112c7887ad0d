#include "admin/db/unit_db_battery.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"

#include <QSqlRecord>

namespace {

const TDbTable kBattery{QStringLiteral("battery")};
const TDbTable kLinks{QStringLiteral("api_battery"), QStringLiteral("BATTERYID")};

TDbColumns battery_columns(const QString& bezeichnung, int typ, bool aktiv) {
    return {{QStringLiteral("BEZEICHNUNG"), bezeichnung},
            {QStringLiteral("TYP"), typ},
            {QStringLiteral("AKTIV"), aktiv}};
}

} // namespace

int insert_db_battery(TDM1& dm, const QString& bezeichnung, int typ, bool aktiv) {
    return kBattery.insert(dm, battery_columns(bezeichnung, typ, aktiv));
}

void update_db_battery(TDM1& dm, int id, const QString& bezeichnung, int typ, bool aktiv) {
    kBattery.update(dm, id, battery_columns(bezeichnung, typ, aktiv));
}

void delete_db_battery(TDM1& dm, int id) {
    kBattery.delete_id(dm, id);
}

void update_db_battery_aktiv(TDM1& dm, int id, bool aktiv) {
    kBattery.update_aktiv(dm, id, aktiv);
}

int insert_db_battery_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                          const QString& nachricht, int batteryid) {
    return kLinks.insert_group_link(dm, apikey, gruppenkuerzel, nachricht, batteryid);
}

bool update_db_battery_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                           const QString& nachricht, int id, int delay) {
    return kLinks.update_group_link(dm, id, apikey, gruppenkuerzel, nachricht, delay);
}

void delete_db_battery_api(TDM1& dm, int id) {
    kLinks.delete_id(dm, id);
}

void delete_db_battery_api_with_batteryid(TDM1& dm, int batteryid) {
    kLinks.delete_with_parent(dm, batteryid);
}

void delete_db_battery_api_with_apikey(TDM1& dm, const QString& apikey) {
    kLinks.delete_with_apikey(dm, apikey);
}

int count_db_battery_api_with_batteryid(TDM1& dm, int batteryid) {
    return kLinks.count_with_parent(dm, batteryid);
}

void update_db_battery_api_aktiv(TDM1& dm, int id, bool aktiv) {
    kLinks.update_aktiv(dm, id, aktiv);
}

QString get_db_battery_api_apikey(TDM1& dm, int id) {
    return kLinks.apikey(dm, id);
}

QString get_db_battery_api_gruppenkuerzel(TDM1& dm, int id) {
    return kLinks.gruppenkuerzel(dm, id);
}

void load_db_battery_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes spec;
    spec.query = &TDM1::qry_battery;
    spec.kind = dsBATTERY;
    spec.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        data.Fbatteryid = row.value(QStringLiteral("ID")).toInt();
        data.Fbattery_typ = row.value(QStringLiteral("TYP")).toInt();
    };
    spec.group_links = &load_db_battery_api_nodes;
    spec.output_links = TOutputLinks::None;
    spec.actionlist_links = false;
    load_source_nodes(dm, tree, folder, iow_show, spec);
}

void load_db_battery_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int batteryid) {
    TGroupLinks spec = group_links(kLinks.table, kLinks.parent_column, QStringLiteral("ORDER BY APIKEY, ID"),
                                   dsBATTERY, &TTreeDataClass::Fbatteryid);
    load_group_link_nodes(dm, tree, node, batteryid, spec);
}
