#pragma once

#include <QString>

class QModelIndex;
class TDM1;
class TOverviewTreeModel;

// IO-Warrior inputs (iow), the groups an input raises (api_iow_in) and the outputs that a source
// of any kind switches (api_iow_out, keyed by ALARMFROM and ALARMFROMID; its loader is
// load_db_iow_out_api_nodes of tree_loaders.h). Writes log a failure's message and give their
// failure result; lookups and loaders raise TDatabaseError.

int insert_db_iow(TDM1& dm, const QString& serialnumber, const QString& port, int timeout, int ondelay,
                  bool invertiert, bool aktiv);
void update_db_iow(TDM1& dm, int id, const QString& serialnumber, const QString& port, int timeout,
                   int ondelay, bool invertiert, bool aktiv);
void delete_db_iow(TDM1& dm, int id);
void update_db_iow_aktiv(TDM1& dm, int id, bool aktiv);

int insert_db_iow_in_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                         const QString& nachricht, int iowid, int delay);
void update_db_iow_in_api(TDM1& dm, int id, const QString& apikey, const QString& gruppenkuerzel,
                          const QString& nachricht, int delay);
void delete_db_iow_in_api(TDM1& dm, int id);
void delete_db_iow_in_api_with_iowid(TDM1& dm, int iowid);
void delete_db_iow_in_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_iow_in_api_with_iowid(TDM1& dm, int iowid);
void update_db_iow_in_api_aktiv(TDM1& dm, int id, bool aktiv);
QString get_db_iow_in_api_apikey(TDM1& dm, int id);
QString get_db_iow_in_api_gruppenkuerzel(TDM1& dm, int id);

// An output link; INVERTIERT stays 0 (only the update writes it).
int insert_db_iow_out_api(TDM1& dm, const QString& serialnumber, const QString& port, int holdtime,
                          const QString& alarmfrom, int alarmfromid);
void update_db_iow_out_api(TDM1& dm, int id, const QString& serialnumber, const QString& port, int holdtime,
                           bool invertiert);
void delete_db_iow_out_api(TDM1& dm, int id);
void update_db_iow_out_api_aktiv(TDM1& dm, int id, bool aktiv);

// Input rows always get their output links (the folder exists only with [iow] show).
void load_db_iow_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
// The input's ID goes to Fqualifyid; Fapikey stays empty.
void load_db_iow_in_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int iowid);
