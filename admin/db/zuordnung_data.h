#pragma once
// The link of a source row to an alarm group or a cloud vehicle: one row of a group-link table
// (api_zvei, api_pocsag, api_fms, ...), as its table's reader gives it and its writers take it.

#include <QString>

// Each table keeps the fields of its columns: every one the key, group, message, active flag and
// the source row's ID; some DELAY, FILTER, TEXTVERARBEITUNGID and the vehicle (KENNUNG, OPTA,
// ISSI: api_fms and api_sds, whose vehicle links have an empty group). A field of a column the
// table does not have stays at its default. A new record has every number 0, every flag false and
// every text empty. Key and group are held as the rule of link_short_text cuts them.
struct TZuordnungData {
    int id = 0;        // the link row's ID
    int parent_id = 0; // the source row's ID (ZVEIID, POCSAGID, FMSID, ...)
    QString apikey{};
    QString gruppenkuerzel{}; // empty for vehicle and status links
    QString nachricht{};
    bool aktiv = false;
    int delay = 0;
    QString filter{};
    int textverarbeitungid = 0;
    QString kennung{};
    QString opta{};
    QString issi{};

    friend bool operator==(const TZuordnungData&, const TZuordnungData&) = default;
};
