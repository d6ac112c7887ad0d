#pragma once

#include "admin/db/actionlist_link_data.h"

class QSqlRecord;
class TDM1;
struct TDbTable;

// Links of a source row of any kind (ALARMFROM word and ALARMFROMID) to an action list
// (api_actionlist); their loader is load_db_actionlist_api_nodes of tree_loaders.h. Writes log a
// failure's message and give their failure result.

extern const TDbTable kActionlistLinkTable; // api_actionlist, ACTIONLISTID

// The record of an api_actionlist row (every column of the record, whole).
TActionlistLinkData read_actionlist_link(const QSqlRecord& row);

// The new link's ID; 0 on failure.
int insert_db_actionlist_api(TDM1& dm, const TActionlistLinkData& data);
// Writes the record's ACTIONLISTID and AKTIV to the link `id` (never its source).
bool update_db_actionlist_api(TDM1& dm, const TActionlistLinkData& data, int id);
bool update_db_actionlist_api_aktiv(TDM1& dm, int id, bool aktiv);
bool delete_db_actionlist_api(TDM1& dm, int id);
// Every link to an action list, for the deletion of the list.
bool delete_db_actionlist_api_with_actionlistid(TDM1& dm, int actionlistid);
