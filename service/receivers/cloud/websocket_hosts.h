#pragma once
// The cloud link's primary, secondary and tertiary host: the hosts of pairs 0, 2 and 3 of the
// alarm-API client, port 8001; BVWINS_WEBSOCKET_HOSTS ("host[:port]" entries separated by
// commas, in that order; a missing entry repeats the last) replaces them.

#include <QString>
#include <array>

struct TWebSocketHost {
    QString host;
    quint16 port = 8001;
};

using TWebSocketHosts = std::array<TWebSocketHost, 3>;

// The hosts from the value of BVWINS_WEBSOCKET_HOSTS; `builtin` where it is empty or names none.
TWebSocketHosts websocket_hosts(const QString& setting, const TWebSocketHosts& builtin);
// The build's hosts.
TWebSocketHosts builtin_websocket_hosts();
