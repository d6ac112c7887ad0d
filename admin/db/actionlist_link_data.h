#pragma once
// The link of a source row to an action list: one row of api_actionlist, as read_actionlist_link
// gives it and the action-list link routines take it.

#include <QString>

// A new record has every number 0, every flag false and every text empty.
struct TActionlistLinkData {
    int id = 0; // the link row's ID
    int actionlistid = 0;
    QString alarmfrom{}; // the source word
    int alarmfromid = 0; // the source row's ID
    bool aktiv = false;

    friend bool operator==(const TActionlistLinkData&, const TActionlistLinkData&) = default;
};
