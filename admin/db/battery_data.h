#pragma once

#include <QString>

// One battery row as the power-supply dialog edits it. A new record has every number 0, every flag
// false and every text empty (each field has an initializer, so that a designated initializer may
// leave it out).
struct TBatteryData {
    int id = 0; // ID (update only)
    QString bezeichnung{};
    int typ = 0;
    bool aktiv = false;

    friend bool operator==(const TBatteryData&, const TBatteryData&) = default;
};
