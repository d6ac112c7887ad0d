#pragma once

#include <QString>

// One websocket row as the WebSocket dialog edits it. A new record has every number 0, every flag
// false and every text empty.
struct TWebsocketData {
    int id = 0; // ID (update only)
    QString identifier{};
    QString bezeichnung{};
    bool aktiv = false;

    friend bool operator==(const TWebsocketData&, const TWebsocketData&) = default;
};
