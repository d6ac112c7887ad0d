#pragma once

#include "admin/db/pocsag_data.h"

#include <QString>

class QModelIndex;
class QSqlRecord;
class TDM1;
struct TDbTable;
struct TZuordnungData;
class TOverviewTreeModel;

// POCSAG sources (pocsag) and their group links (api_pocsag). Writes log a failure's message and
// give their failure result; lookups and loaders raise TDatabaseError.

extern const TDbTable kPocsagTable;     // pocsag
extern const TDbTable kPocsagLinkTable; // api_pocsag, POCSAGID

// The record of a pocsag row (every column of the record, whole).
TPocsagData read_pocsag(const QSqlRecord& row);

int insert_db_pocsag(TDM1& dm, const TPocsagData& data);
// Writes the row data.id.
bool update_db_pocsag(TDM1& dm, const TPocsagData& data);
bool delete_db_pocsag(TDM1& dm, int id);
bool update_db_pocsag_aktiv(TDM1& dm, int id, bool aktiv);

// Insert and update write the record's key, group, message and DELAY.
int insert_db_pocsag_api(TDM1& dm, const TZuordnungData& data, int pocsagid);
bool update_db_pocsag_api(TDM1& dm, const TZuordnungData& data, int id);
bool delete_db_pocsag_api_with_pocsagid(TDM1& dm, int pocsagid);
bool delete_db_pocsag_api(TDM1& dm, int id);
bool delete_db_pocsag_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_pocsag_api_with_pocsagid(TDM1& dm, int pocsagid);
int count_db_pocsag_api_with_gruppenkuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel);
bool update_db_pocsag_api_aktiv(TDM1& dm, int id, bool aktiv);

void load_db_pocsag_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
void load_db_pocsag_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int pocsagid);
