#pragma once

#include <QString>

// One texterkennung row. A new record has every number 0, every flag false and every text empty
// (each field has an initializer, so that a designated initializer may leave it out).
struct TTexterkennungData {
    int id = 0;
    QString bezeichnung{};
    int typid = 0;
    QString searchtext{};
    QString regex{};
    bool ersetzen = false;
    bool aktiv = false;

    friend bool operator==(const TTexterkennungData&, const TTexterkennungData&) = default;
};
