#pragma once

#include <QString>

// One zvei row as the ZVEI dialog edits it. A new record has every number 0, every flag false and
// every text empty (each field has an initializer, so that a designated initializer may leave it
// out).
struct TZveiData {
    int id = 0; // ID (update only)
    QString zvei{};
    QString zvei_sirene{};
    QString bezeichnung{};
    bool aktiv = false;

    friend bool operator==(const TZveiData&, const TZveiData&) = default;
};
