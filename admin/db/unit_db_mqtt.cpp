/*
 * Stores MQTT input records in mqtt and their group links in api_mqtt through the shared TDbTable
 * helpers, reads one row back by ID and loads both levels into the overview tree. mqtt_columns is
 * written by insert and update, and read_mqtt, its inverse, serves both get_db_mqtt and the tree
 * loader, so a column added to one belongs in the other. No _aktiv function is given here; the
 * input's AKTIV changes only through insert_db_mqtt and update_db_mqtt.
 */
#include "admin/db/unit_db_mqtt.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "admin/db/zuordnung_data.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

const TDbTable kMqttTable{QStringLiteral("mqtt")};
const TDbTable kMqttLinkTable{QStringLiteral("api_mqtt"), QStringLiteral("MQTTID")};

namespace {

// The update rewrites all ten columns of the row data.id, COMPARETYP and COMPAREVALUE included.
TDbColumns mqtt_columns(const TmqttData& data) {
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("TOPIC"), data.topic},
            {QStringLiteral("TYP"), data.typ},
            {QStringLiteral("COMPARETYP"), data.comparetyp},
            {QStringLiteral("COMPAREVALUE"), data.comparevalue},
            {QStringLiteral("REGEX"), data.regex},
            {QStringLiteral("PARAMETER"), data.parameter},
            {QStringLiteral("CHECKINTERVAL"), data.check_interval},
            {QStringLiteral("CHECKRETRYWAIT"), data.check_retrywait},
            {QStringLiteral("AKTIV"), data.aktiv}};
}

} // namespace

TmqttData read_mqtt(const QSqlRecord& row) {
    TmqttData data;
    data.id = row.value(QStringLiteral("ID")).toInt();
    data.bezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString();
    data.topic = row.value(QStringLiteral("TOPIC")).toString();
    data.typ = row.value(QStringLiteral("TYP")).toInt();
    data.comparetyp = row.value(QStringLiteral("COMPARETYP")).toInt();
    data.comparevalue = row.value(QStringLiteral("COMPAREVALUE")).toString();
    data.regex = row.value(QStringLiteral("REGEX")).toString();
    data.aktiv = db_bool(row.value(QStringLiteral("AKTIV")));
    data.parameter = row.value(QStringLiteral("PARAMETER")).toString();
    data.check_interval = row.value(QStringLiteral("CHECKINTERVAL")).toInt();
    data.check_retrywait = row.value(QStringLiteral("CHECKRETRYWAIT")).toInt();
    return data;
}

int insert_db_mqtt(TDM1& dm, const TmqttData& data) {
    return kMqttTable.insert(dm, mqtt_columns(data));
}

bool update_db_mqtt(TDM1& dm, const TmqttData& data) {
    return kMqttTable.update(dm, data.id, mqtt_columns(data)).has_value();
}

bool delete_db_mqtt(TDM1& dm, int id) {
    return kMqttTable.delete_id(dm, id);
}

std::optional<TmqttData> get_db_mqtt(TDM1& dm, int id) {
    // read_mqtt converts the row when one exists; an empty optional means there is no row with
    // this ID.
    return kMqttTable.read_id(dm, id, read_mqtt);
}

int insert_db_mqtt_api(TDM1& dm, const TZuordnungData& data, int mqttid) {
    // false on insert and true on update, so DELAY is written only when a link is edited.
    return kMqttLinkTable.insert_group_link(dm, data, mqttid, false);
}

bool update_db_mqtt_api(TDM1& dm, const TZuordnungData& data, int id) {
    return kMqttLinkTable.update_group_link(dm, data, id, true);
}

bool delete_db_mqtt_api(TDM1& dm, int id) {
    return kMqttLinkTable.delete_id(dm, id);
}

bool delete_db_mqtt_api_with_mqttid(TDM1& dm, int mqttid) {
    return kMqttLinkTable.delete_with_parent(dm, mqttid);
}

bool delete_db_mqtt_api_with_apikey(TDM1& dm, const QString& apikey) {
    return kMqttLinkTable.delete_with_apikey(dm, apikey);
}

int count_db_mqtt_api_with_mqttid(TDM1& dm, int mqttid) {
    return kMqttLinkTable.count_with_parent(dm, mqttid);
}

void load_db_mqtt_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes shape = source_nodes(TInternDataSource::dsMQTT);
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) { data.Frecord = read_mqtt(row); };
    load_source_nodes(dm, tree, folder, iow_show, shape);
}

void load_db_mqtt_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int mqttid) {
    // Links list in link-ID order, with the text that group_links supplies.
    TGroupLinks shape = group_links(TInternDataSource::dsMQTT, QStringLiteral("ORDER BY ID"));
    load_group_link_nodes(dm, tree, node, mqttid, shape);
}
