#pragma once

#include <QString>

// One telnet row as the telnet dialog edits it. A new record has every number 0, every flag false
// and every text empty.
struct TTelnetData {
    int id = 0; // ID (update only)
    QString identifier{};
    QString bezeichnung{};
    QString regex{};
    bool aktiv = false;

    friend bool operator==(const TTelnetData&, const TTelnetData&) = default;
};
