#pragma once

#include <QString>

class QModelIndex;
class TDM1;
class TOverviewTreeModel;

// Telnet keywords (telnet) and their group links (api_telnet). Writes log a failure's message and
// give their failure result; lookups and loaders raise TDatabaseError.

int insert_db_telnet(TDM1& dm, const QString& identifier, const QString& bezeichnung, const QString& regex,
                     bool aktiv);
void update_db_telnet(TDM1& dm, int id, const QString& identifier, const QString& bezeichnung, bool aktiv,
                      const QString& regex);
void delete_db_telnet(TDM1& dm, int id);
void update_db_telnet_aktiv(TDM1& dm, int id, bool aktiv);

int insert_db_telnet_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                         const QString& nachricht, int delay, int telnetid);
void update_db_telnet_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                          const QString& nachricht, int id, int delay);
void delete_db_telnet_api(TDM1& dm, int id);
void delete_db_telnet_api_with_telnetid(TDM1& dm, int telnetid);
void delete_db_telnet_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_telnet_api_with_telnetid(TDM1& dm, int telnetid);
void update_db_telnet_api_aktiv(TDM1& dm, int id, bool aktiv);
QString get_db_telnet_api_apikey(TDM1& dm, int id);
QString get_db_telnet_api_gruppenkuerzel(TDM1& dm, int id);

void load_db_telnet_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
void load_db_telnet_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int telnetid);
