#pragma once

#include <QString>

// One pocsag row as the POCSAG dialog edits it. A new record has every number 0, every flag false
// and every text empty (each field has an initializer, so that a designated initializer may leave
// it out).
struct TPocsagData {
    int id = 0; // ID (update only)
    QString ric{};
    QString sub{};
    QString bezeichnung{};
    int expressalarm = 0;
    int sonderfall = 0;
    QString regex{};
    bool aktiv = false;
    int check_interval = 0;  // seconds
    int check_retrywait = 0; // seconds

    friend bool operator==(const TPocsagData&, const TPocsagData&) = default;
};
