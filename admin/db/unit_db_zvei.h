#pragma once

#include "admin/db/zvei_data.h"

#include <QString>

class QModelIndex;
class QSqlRecord;
class TDM1;
class TOverviewTreeModel;
struct TDbTable;
struct TZuordnungData;

// ZVEI sources (zvei) and their group links (api_zvei). Writes log a failure's message and give
// their failure result (0 or false); lookups and loaders raise TDatabaseError.

extern const TDbTable kZveiTable;     // zvei
extern const TDbTable kZveiLinkTable; // api_zvei, ZVEIID

// The record of a zvei row (every column of the record, whole).
TZveiData read_zvei(const QSqlRecord& row);

int insert_db_zvei(TDM1& dm, const TZveiData& data);
// Writes the row data.id.
bool update_db_zvei(TDM1& dm, const TZveiData& data);
bool delete_db_zvei(TDM1& dm, int id);
bool update_db_zvei_aktiv(TDM1& dm, int id, bool aktiv);

// A link of the row `zveiid` with the record's key, group, message, FILTER and DELAY.
int insert_db_zvei_api(TDM1& dm, const TZuordnungData& data, int zveiid);
// Writes the record's key, group, message, FILTER and DELAY; true when the statement ran, also when
// no row has this ID.
bool update_db_zvei_api(TDM1& dm, const TZuordnungData& data, int id);
bool delete_db_zvei_api_with_zveiid(TDM1& dm, int zveiid);
bool delete_db_zvei_api(TDM1& dm, int id);
bool delete_db_zvei_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_zvei_api_with_zveiid(TDM1& dm, int zveiid);
int count_db_zvei_api_with_gruppenkuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel);
bool update_db_zvei_api_aktiv(TDM1& dm, int id, bool aktiv);

void load_db_zvei_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
void load_db_zvei_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int zveiid);
