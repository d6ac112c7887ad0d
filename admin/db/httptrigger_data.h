#pragma once

#include <QString>

// One httptrigger row as the HTTP-trigger dialog edits it. A new record has every number 0, every
// flag false and every text empty (each field has an initializer, so that a designated initializer
// may leave it out).
struct THttpTriggerData {
    int id = 0;
    QString port{}; // two digits
    QString bezeichnung{};
    QString regex{}; // not stored
    bool aktiv = false;
    int check_interval = 0;  // seconds
    int check_retrywait = 0; // seconds

    friend bool operator==(const THttpTriggerData&, const THttpTriggerData&) = default;
};
