#pragma once

#include <QString>

class QModelIndex;
class TDM1;
class TOverviewTreeModel;
struct TZuordnungData;

// FMS vehicle codes (fms), their group and vehicle links (api_fms) and the cloud vehicles of a key
// (remote_fms). Writes log a failure's message and give their failure result; lookups and loaders
// raise TDatabaseError.

int insert_db_fms(TDM1& dm, const QString& kennung, const QString& issi, const QString& bezeichnung,
                  int checkretrywait, int checkinterval, bool aktiv, int typ, const QString& status,
                  const QString& regex);
void update_db_fms(TDM1& dm, int id, const QString& kennung, const QString& issi, const QString& bezeichnung,
                   int checkretrywait, int checkinterval, bool aktiv, int typ, const QString& status,
                   const QString& regex);
void delete_db_fms(TDM1& dm, int id);
void update_db_fms_aktiv(TDM1& dm, int id, bool aktiv);

// A link of data.fmsid with the record's key, group, vehicle, message and AKTIV; DELAY stays 0
// (only the update writes it).
int insert_db_fms_api(TDM1& dm, const TZuordnungData& data);
bool update_db_fms_api(TDM1& dm, const TZuordnungData& data, int id);
void delete_db_fms_api_with_fmsid(TDM1& dm, int fmsid);
void delete_db_fms_api(TDM1& dm, int id);
void delete_db_fms_api_with_apikey(TDM1& dm, const QString& apikey);
void delete_db_fms_remote_with_apikey(TDM1& dm, const QString& apikey);
int count_db_fms_api_with_fmsid(TDM1& dm, int fmsid);
int count_db_fms_api_with_apikey_kennung_opta(TDM1& dm, const QString& apikey, const QString& kennung,
                                              const QString& opta);
void update_db_fms_api_aktiv(TDM1& dm, int id, bool aktiv);
QString get_db_fms_api_apikey(TDM1& dm, int id);
QString get_db_fms_api_gruppenkuerzel(TDM1& dm, int id);
QString get_db_fms_api_kennung(TDM1& dm, int id);
QString get_db_fms_api_opta(TDM1& dm, int id);
QString get_db_fms_api_issi(TDM1& dm, int id);

void load_db_fms_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
// A vehicle link (empty group) shows "<customer number> [<KENNUNG>] [<OPTA>]".
void load_db_fms_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int fmsid);
