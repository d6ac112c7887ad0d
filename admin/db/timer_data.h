#pragma once

#include <QString>

// One timer row as the timer dialog edits it. A new record has every number 0, every flag false and
// every text empty (each field has an initializer, so that a designated initializer may leave it
// out).
struct TTimerData {
    int id = 0; // ID (update only)
    QString identifier{};
    QString bezeichnung{};
    int timerinterval = 0; // seconds
    bool aktiv = false;

    friend bool operator==(const TTimerData&, const TTimerData&) = default;
};
