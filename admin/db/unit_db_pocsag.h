#pragma once

#include <QString>

class QModelIndex;
class TDM1;
class TOverviewTreeModel;

// POCSAG sources (pocsag) and their group links (api_pocsag). Writes log a failure's message and
// give their failure result; lookups and loaders raise TDatabaseError.

int insert_db_pocsag(TDM1& dm, const QString& bezeichnung, const QString& ric, const QString& sub,
                     const QString& regex, int expressalarm, int checkinterval, int checkretrywait,
                     int sonderfall, bool aktiv);
void update_db_pocsag(TDM1& dm, int id, const QString& bezeichnung, const QString& ric, const QString& sub,
                      const QString& regex, int expressalarm, int checkinterval, int checkretrywait,
                      int sonderfall, bool aktiv);
void delete_db_pocsag(TDM1& dm, int id);
void update_db_pocsag_aktiv(TDM1& dm, int id, bool aktiv);

int insert_db_pocsag_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                         const QString& nachricht, int pocsagid, int delay);
void update_db_pocsag_api(TDM1& dm, int id, const QString& apikey, const QString& gruppenkuerzel,
                          const QString& nachricht, int delay);
void delete_db_pocsag_api_with_pocsagid(TDM1& dm, int ricid);
void delete_db_pocsag_api(TDM1& dm, int id);
void delete_db_pocsag_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_pocsag_api_with_pocsagid(TDM1& dm, int pocsagid);
int count_db_pocsag_api_with_gruppenkuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel);
void update_db_pocsag_api_aktiv(TDM1& dm, int id, bool aktiv);
QString get_db_pocsag_api_apikey(TDM1& dm, int id);
QString get_db_pocsag_api_gruppenkuerzel(TDM1& dm, int id);

void load_db_pocsag_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
void load_db_pocsag_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int pocsagid);
