#include "admin/db/unit_db_mqtt.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"

#include <QSqlRecord>

namespace {

const TDbTable kMqtt{QStringLiteral("mqtt")};
const TDbTable kLinks{QStringLiteral("api_mqtt"), QStringLiteral("MQTTID")};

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

int insert_db_mqtt(TDM1& dm, const TmqttData& data) {
    return kMqtt.insert(dm, mqtt_columns(data));
}

void update_db_mqtt(TDM1& dm, const TmqttData& data) {
    kMqtt.update(dm, data.mqttid, mqtt_columns(data));
}

void delete_db_mqtt(TDM1& dm, int id) {
    kMqtt.delete_id(dm, id);
}

int insert_db_mqtt_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                       const QString& nachricht, int mqttid) {
    return kLinks.insert_group_link(dm, apikey, gruppenkuerzel, nachricht, mqttid);
}

bool update_db_mqtt_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                        const QString& nachricht, int id, int delay) {
    return kLinks.update_group_link(dm, id, apikey, gruppenkuerzel, nachricht, delay);
}

void delete_db_mqtt_api(TDM1& dm, int id) {
    kLinks.delete_id(dm, id);
}

void delete_db_mqtt_api_with_mqttid(TDM1& dm, int mqttid) {
    kLinks.delete_with_parent(dm, mqttid);
}

void delete_db_mqtt_api_with_apikey(TDM1& dm, const QString& apikey) {
    kLinks.delete_with_apikey(dm, apikey);
}

int count_db_mqtt_api_with_mqttid(TDM1& dm, int mqttid) {
    return kLinks.count_with_parent(dm, mqttid);
}

QString get_db_mqtt_api_apikey(TDM1& dm, int id) {
    return kLinks.apikey(dm, id);
}

QString get_db_mqtt_api_gruppenkuerzel(TDM1& dm, int id) {
    return kLinks.gruppenkuerzel(dm, id);
}

void load_db_mqtt_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes spec;
    spec.query = &TDM1::qry_mqtt;
    spec.kind = dsMQTT;
    spec.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        data.Fmqtt_id = row.value(QStringLiteral("ID")).toInt();
        data.Fmqtt_topic = row.value(QStringLiteral("TOPIC")).toString();
        data.Fmqtt_typ = row.value(QStringLiteral("TYP")).toInt();
        data.Fmqtt_comparetyp = row.value(QStringLiteral("COMPARETYP")).toInt();
        data.Fmqtt_comparevalue = row.value(QStringLiteral("COMPAREVALUE")).toString();
        data.Fcheckinterval = row.value(QStringLiteral("CHECKINTERVAL")).toInt();
        data.Fcheckretrywait = row.value(QStringLiteral("CHECKRETRYWAIT")).toInt();
    };
    spec.group_links = &load_db_mqtt_api_nodes;
    load_source_nodes(dm, tree, folder, iow_show, spec);
}

void load_db_mqtt_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int mqttid) {
    TGroupLinks spec = group_links(kLinks.table, kLinks.parent_column, QStringLiteral("ORDER BY ID"), dsMQTT,
                                   &TTreeDataClass::Fmqtt_id);
    load_group_link_nodes(dm, tree, node, mqttid, spec);
}
