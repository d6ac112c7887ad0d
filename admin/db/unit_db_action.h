#pragma once

#include <QString>

class TDM1;
struct TDbTable;

// Links of a source row of any kind (ALARMFROM word and ALARMFROMID) to an action list
// (api_actionlist); their loader is load_db_actionlist_api_nodes of tree_loaders.h. Writes log a
// failure's message and give their failure result.

extern const TDbTable kActionlistLinkTable; // api_actionlist, ACTIONLISTID

// One link as the action-list link dialog and the tree give it. A new record has every number 0,
// every flag false and every text empty (each field has an initializer, so that a designated
// initializer may leave it out).
struct TActionlistLinkData {
    int actionlistid = 0;
    QString alarmfrom{}; // the source word
    int alarmfromid = 0; // the source row's ID
    bool aktiv = false;

    friend bool operator==(const TActionlistLinkData&, const TActionlistLinkData&) = default;
};

// The new link's ID; 0 on failure.
int insert_db_actionlist_api(TDM1& dm, const TActionlistLinkData& data);
// Writes the record's ACTIONLISTID and AKTIV to the link `id` (never its source).
bool update_db_actionlist_api(TDM1& dm, const TActionlistLinkData& data, int id);
bool update_db_actionlist_api_aktiv(TDM1& dm, int id, bool aktiv);
bool delete_db_actionlist_api(TDM1& dm, int id);
// Every link to an action list, for the deletion of the list.
bool delete_db_actionlist_api_with_actionlistid(TDM1& dm, int actionlistid);
