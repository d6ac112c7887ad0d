#pragma once

#include <QString>

class QModelIndex;
class TDM1;
class TOverviewTreeModel;

// Supervision reports (qualify) and the keys they go to (api_qualify, without DELAY). Writes log a
// failure's message and give their failure result; lookups and loaders raise TDatabaseError.

int insert_db_qualify(TDM1& dm, const QString& bezeichnung, bool aktiv);
void update_db_qualify(TDM1& dm, int id, const QString& bezeichnung, bool aktiv);
void delete_db_qualify(TDM1& dm, int id);
void update_db_qualify_aktiv(TDM1& dm, int id, bool aktiv);

int insert_db_qualify_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                          const QString& nachricht, int qualifyid);
void update_db_qualify_api(TDM1& dm, int id, const QString& apikey, const QString& gruppenkuerzel,
                           const QString& nachricht);
void delete_db_qualify_api(TDM1& dm, int id);
void delete_db_qualify_api_with_qualifyid(TDM1& dm, int qualifyid);
void delete_db_qualify_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_qualify_api_with_qualifyid(TDM1& dm, int qualifyid);
void update_db_qualify_api_aktiv(TDM1& dm, int id, bool aktiv);
QString get_db_qualify_api_apikey(TDM1& dm, int id);
QString get_db_qualify_api_gruppenkuerzel(TDM1& dm, int id);

// Qualify rows have group links only (no output or action-list links).
void load_db_qualify_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
void load_db_qualify_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int qualifyid);
