#pragma once

#include <QString>

class TDM1;

// Links of a source row of any kind (ALARMFROM word and ALARMFROMID) to an action list
// (api_actionlist); their loader is load_db_actionlist_api_nodes of tree_loaders.h. Writes log a
// failure's message and give their failure result.

int insert_db_actionlist_api(TDM1& dm, int actionlistid, const QString& alarmfrom, int alarmfromid,
                             bool aktiv);
void update_db_actionlist_api(TDM1& dm, int actionlistid, int id, bool aktiv);
void update_db_actionlist_api_aktiv(TDM1& dm, int id, bool aktiv);
void delete_db_actionlist_api(TDM1& dm, int id);
// Every link to an action list, for the deletion of the list.
void delete_db_actionlist_api_with_actionlistid(TDM1& dm, int actionlistid);
