#pragma once

#include "admin/db/tree_data.h"

#include <QString>

// One link of a source row to an alarm group or a cloud vehicle, as the link dialogs edit it and
// the group-link routines of every kind take it: each writes the record's key, group and message
// and those of its further fields that its table keeps (DELAY, FILTER, TEXTVERARBEITUNGID, the
// vehicle), as its unit says. A new record has every number 0, every flag false, every text empty
// and the kind of a zeroed record (dsZVEI).
struct TZuordnungData {
    QString apikey;
    QString gruppenkuerzel; // empty for vehicle and status links
    QString nachricht;
    bool aktiv = false;
    bool is_status = false; // vehicle mode: a vehicle instead of a group and message
    QString kennung;
    QString opta;
    QString issi;
    int fmsid = 0;
    bool show_filter = false;
    bool show_delay = false;
    QString filter;
    TInternDataSource source = TInternDataSource::dsZVEI;
    int delay = 0;
    bool show_textverarbeitung = false;
    int textverarbeitungid = 0;

    friend bool operator==(const TZuordnungData&, const TZuordnungData&) = default;
};
