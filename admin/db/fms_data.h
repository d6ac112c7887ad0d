#pragma once

#include <QString>

// One fms row as the FMS dialog edits it. A new record has every number 0, every flag false and
// every text empty (each field has an initializer, so that a designated initializer may leave it
// out).
struct TFmsData {
    int id = 0; // the row's ID (update only)
    QString kennung{};
    QString issi{};
    QString bezeichnung{};
    QString regex{};
    int typ = 0;
    QString status{};
    bool aktiv = false;
    int check_interval = 0;  // seconds
    int check_retrywait = 0; // seconds

    friend bool operator==(const TFmsData&, const TFmsData&) = default;
};
