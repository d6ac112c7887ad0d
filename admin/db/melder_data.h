#pragma once

#include <QString>

// One melder row as the pager-receiver dialog edits it (not the alarm service's settings record of
// the same name). A new record has every number 0, every flag false and every text empty (each
// field has an initializer, so that a designated initializer may leave it out).
struct TMelderData {
    int id = 0;
    QString bezeichnung{};
    QString regex{}; // not stored
    QString kennung{};
    QString delimiter{};
    int typ = 0;
    int port = 0;
    bool is_editmode = false; // not stored
    bool aktiv = false;

    friend bool operator==(const TMelderData&, const TMelderData&) = default;
};
