#pragma once

#include "admin/db/websocket_data.h"

#include <QString>

class QModelIndex;
class QSqlRecord;
class TDM1;
struct TDbTable;
class TOverviewTreeModel;

// WebSocket sources (websocket) and WebSocket keys (api_websocket). Source writes log a failure's
// message; key writes are silent and run dm.qry_api_websocket again when it is open; the look-up
// and the loader raise TDatabaseError.

extern const TDbTable kWebsocketTable; // websocket

// A websocket row as the table holds it.
TWebsocketData read_websocket(const QSqlRecord& row);

int insert_db_websocket(TDM1& dm, const TWebsocketData& data);
// Writes the row data.id.
bool update_db_websocket(TDM1& dm, const TWebsocketData& data);
bool delete_db_websocket(TDM1& dm, int id);
bool update_db_websocket_aktiv(TDM1& dm, int id, bool aktiv);

// False when the key cannot be stored (a key that exists already).
bool insert_db_api_websocket(TDM1& dm, const QString& apikey, const QString& kdnr);
bool delete_db_api_websocket_with_apikey(TDM1& dm, const QString& apikey);
bool exists_db_api_websocket_with_kdnr(TDM1& dm, const QString& kdnr);

// WebSocket rows show only their output links (with [iow] show).
void load_db_websocket_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
