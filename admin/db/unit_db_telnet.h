#pragma once

#include "admin/db/telnet_data.h"

#include <QString>

class QModelIndex;
class QSqlRecord;
class TDM1;
struct TDbTable;
struct TZuordnungData;
class TOverviewTreeModel;

// Telnet keywords (telnet) and their group links (api_telnet). Writes log a failure's message and
// give their failure result; lookups and loaders raise TDatabaseError.

extern const TDbTable kTelnetTable;     // telnet
extern const TDbTable kTelnetLinkTable; // api_telnet, TELNETID

// A telnet row as the table holds it.
TTelnetData read_telnet(const QSqlRecord& row);

int insert_db_telnet(TDM1& dm, const TTelnetData& data);
// Writes the row data.id.
bool update_db_telnet(TDM1& dm, const TTelnetData& data);
bool delete_db_telnet(TDM1& dm, int id);
bool update_db_telnet_aktiv(TDM1& dm, int id, bool aktiv);

// Insert and update write the record's key, group, message and DELAY.
int insert_db_telnet_api(TDM1& dm, const TZuordnungData& data, int telnetid);
bool update_db_telnet_api(TDM1& dm, const TZuordnungData& data, int id);
bool delete_db_telnet_api(TDM1& dm, int id);
bool delete_db_telnet_api_with_telnetid(TDM1& dm, int telnetid);
bool delete_db_telnet_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_telnet_api_with_telnetid(TDM1& dm, int telnetid);
bool update_db_telnet_api_aktiv(TDM1& dm, int id, bool aktiv);

void load_db_telnet_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
void load_db_telnet_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int telnetid);
