#pragma once

#include "admin/db/httptrigger_data.h"

#include <QString>

class QModelIndex;
class QSqlRecord;
class TDM1;
struct TDbTable;
struct TZuordnungData;
class TOverviewTreeModel;

// The record of an httptrigger row (regex, which is not stored, stays empty).
THttpTriggerData read_httptrigger(const QSqlRecord& row);

// HTTP triggers (httptrigger) and their group links (api_httptrigger). Writes log a failure's
// message and give their failure result; lookups and loaders raise TDatabaseError.

extern const TDbTable kHttpTriggerTable;     // httptrigger
extern const TDbTable kHttpTriggerLinkTable; // api_httptrigger, HTTPTRIGGERID

int insert_db_httptrigger(TDM1& dm, const THttpTriggerData& data);
bool update_db_httptrigger(TDM1& dm, const THttpTriggerData& data);
bool delete_db_httptrigger(TDM1& dm, int id);
bool update_db_httptrigger_aktiv(TDM1& dm, int id, bool aktiv);

// A new link keeps DELAY 0; the update writes it.
int insert_db_httptrigger_api(TDM1& dm, const TZuordnungData& data, int httptriggerid);
bool update_db_httptrigger_api(TDM1& dm, const TZuordnungData& data, int id);
bool delete_db_httptrigger_api(TDM1& dm, int id);
bool delete_db_httptrigger_api_with_httptriggerid(TDM1& dm, int httptriggerid);
// Every link of a key, for the deletion of a key with all its links.
bool delete_db_httptrigger_api_with_apikey(TDM1& dm, const QString& apikey);
int count_db_httptrigger_api_with_httptriggerid(TDM1& dm, int httptriggerid);
bool update_db_httptrigger_api_aktiv(TDM1& dm, int id, bool aktiv);

// Trigger rows show group links (by link ID) and output links (with [iow] show), no action lists.
void load_db_httptrigger_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
void load_db_httptrigger_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node,
                                   int httptriggerid);
