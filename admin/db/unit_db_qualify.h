#pragma once

#include "admin/db/qualify_data.h"

#include <QString>

class QModelIndex;
class QSqlRecord;
class TDM1;
struct TDbTable;
struct TZuordnungData;
class TOverviewTreeModel;

// Supervision reports (qualify) and the keys they go to (api_qualify, without DELAY). Writes log a
// failure's message and give their failure result; lookups and loaders raise TDatabaseError.

extern const TDbTable kQualifyTable;     // qualify
extern const TDbTable kQualifyLinkTable; // api_qualify, QUALIFYID

// A qualify row as the table holds it.
TQualifyData read_qualify(const QSqlRecord& row);

int insert_db_qualify(TDM1& dm, const TQualifyData& data);
// Writes the row data.id.
bool update_db_qualify(TDM1& dm, const TQualifyData& data);
bool delete_db_qualify(TDM1& dm, int id);
bool update_db_qualify_aktiv(TDM1& dm, int id, bool aktiv);

// Insert and update write the record's key, group and message.
int insert_db_qualify_api(TDM1& dm, const TZuordnungData& data, int qualifyid);
bool update_db_qualify_api(TDM1& dm, const TZuordnungData& data, int id);
bool delete_db_qualify_api(TDM1& dm, int id);
bool delete_db_qualify_api_with_qualifyid(TDM1& dm, int qualifyid);
bool delete_db_qualify_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_qualify_api_with_qualifyid(TDM1& dm, int qualifyid);
bool update_db_qualify_api_aktiv(TDM1& dm, int id, bool aktiv);

// Qualify rows have group links only (no output or action-list links).
void load_db_qualify_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
void load_db_qualify_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int qualifyid);
