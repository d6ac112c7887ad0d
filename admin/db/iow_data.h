#pragma once

#include <QString>

// One input row or output link as the IO-Warrior dialog edits it. A new record has every number 0,
// every flag false and every text empty (each field has an initializer, so that a designated
// initializer may leave it out).
struct TIowData {
    int id = 0;             // the row's ID: of the input (update_db_iow only) or of the output link
    QString serialnumber{}; // empty: any device
    QString port{};         // the pin name, "0.0" to "3.7"
    int dauer = 0;          // seconds: TIMEOUT of an input, HOLDTIME of an output
    int ondelay = 0;        // seconds (inputs only)
    bool invertiert = false;
    bool aktiv = false; // inputs only: an output link is switched by its own routine

    friend bool operator==(const TIowData&, const TIowData&) = default;
};
