#pragma once

#include <QString>

// One qualify row as the supervision dialog edits it. A new record has every number 0, every flag
// false and every text empty.
struct TQualifyData {
    int id = 0; // ID (update only)
    QString bezeichnung{};
    bool aktiv = false;

    friend bool operator==(const TQualifyData&, const TQualifyData&) = default;
};
