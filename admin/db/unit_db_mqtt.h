#pragma once

#include "admin/db/mqtt_data.h"

#include <QString>

#include <optional>

class QModelIndex;
class QSqlRecord;
class TDM1;
struct TDbTable;
struct TZuordnungData;
class TOverviewTreeModel;

// The record of an mqtt row, every column (REGEX and PARAMETER included).
TmqttData read_mqtt(const QSqlRecord& row);

// MQTT inputs (mqtt) and their group links (api_mqtt); no switching on or off. Writes log a
// failure's message and give their failure result; lookups and loaders raise TDatabaseError.

extern const TDbTable kMqttTable;     // mqtt
extern const TDbTable kMqttLinkTable; // api_mqtt, MQTTID

int insert_db_mqtt(TDM1& dm, const TmqttData& data);
// Writes every column from the record, REGEX and PARAMETER included.
bool update_db_mqtt(TDM1& dm, const TmqttData& data);
bool delete_db_mqtt(TDM1& dm, int id);
// The stored row with this ID (every column, REGEX and PARAMETER included); nothing when there is
// none. Unguarded.
std::optional<TmqttData> get_db_mqtt(TDM1& dm, int id);

// A new link keeps DELAY 0; the update writes it.
int insert_db_mqtt_api(TDM1& dm, const TZuordnungData& data, int mqttid);
bool update_db_mqtt_api(TDM1& dm, const TZuordnungData& data, int id);
bool delete_db_mqtt_api(TDM1& dm, int id);
bool delete_db_mqtt_api_with_mqttid(TDM1& dm, int mqttid);
// Every link of a key, for the deletion of a key with all its links.
bool delete_db_mqtt_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_mqtt_api_with_mqttid(TDM1& dm, int mqttid);

// MQTT rows show group links (by link ID), output links (with [iow] show) and action-list links.
void load_db_mqtt_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
void load_db_mqtt_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int mqttid);
