#pragma once

#include <QString>

// One sds row as the SDS dialog edits it. A new record has every number 0, every flag false and
// every text empty (each field has an initializer, so that a designated initializer may leave it
// out).
struct TSDSData {
    int id = 0; // the row's ID (update only)
    QString bezeichnung{};
    QString service{};
    QString protocol{};
    QString calling_identity_type{};
    QString calling_identity{};
    QString called_identity_type{};
    QString called_identity{};
    QString regex{}; // not stored
    int typ = 0;
    QString status{}; // at most 255 characters
    int se_id_reject = 0;
    int se_id_require = 0;
    int se_id_replace = 0;
    QString parameter{};
    bool is_editmode = false; // not stored
    bool aktiv = false;

    friend bool operator==(const TSDSData&, const TSDSData&) = default;
};
