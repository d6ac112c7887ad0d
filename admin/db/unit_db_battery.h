#pragma once

#include "admin/db/battery_data.h"

#include <QString>

class QModelIndex;
class QSqlRecord;
class TDM1;
struct TDbTable;
struct TZuordnungData;
class TOverviewTreeModel;

// Power-supply events (battery: TYP -20 mains, -10 battery, 10 to 90 charge in percent) and their
// group links (api_battery). Writes log a failure's message and give their failure result; lookups
// and loaders raise TDatabaseError.

extern const TDbTable kBatteryTable;     // battery
extern const TDbTable kBatteryLinkTable; // api_battery, BATTERYID

TBatteryData read_battery(const QSqlRecord& row);

int insert_db_battery(TDM1& dm, const TBatteryData& data);
// Writes the row data.id.
bool update_db_battery(TDM1& dm, const TBatteryData& data);
bool delete_db_battery(TDM1& dm, int id);
bool update_db_battery_aktiv(TDM1& dm, int id, bool aktiv);

// A new link keeps DELAY 0; the update writes it.
int insert_db_battery_api(TDM1& dm, const TZuordnungData& data, int batteryid);
bool update_db_battery_api(TDM1& dm, const TZuordnungData& data, int id);
bool delete_db_battery_api(TDM1& dm, int id);
bool delete_db_battery_api_with_batteryid(TDM1& dm, int batteryid);
// Every link of a key, for the deletion of a key with all its links.
bool delete_db_battery_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_battery_api_with_batteryid(TDM1& dm, int batteryid);
bool update_db_battery_api_aktiv(TDM1& dm, int id, bool aktiv);

// Event rows have group links only, ordered by key, then link ID.
void load_db_battery_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
void load_db_battery_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int batteryid);
