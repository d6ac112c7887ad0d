#pragma once
// TCP keep-alive for the receivers' client connections (decoders, pager receivers over IP): a
// peer that vanished without closing the connection (host switched off, cable pulled, a packet
// filter in between) is noticed by the kernel within about a minute; the read then fails, the
// socket closes and the client reconnects as after a close.

#include <QtGlobal>
#include <optional>

class QAbstractSocket;

struct TTcpKeepAlive {
    int idle_seconds = 30;     // quiet time before the first probe
    int interval_seconds = 10; // between unanswered probes
    int probes = 3;            // unanswered probes that end the connection
    friend bool operator==(const TTcpKeepAlive&, const TTcpKeepAlive&) = default;
};

// Switches keep-alive on for a connected socket with the receivers' settings; false when the
// socket has no descriptor yet or the system refused a setting.
bool enable_tcp_keepalive(QAbstractSocket& socket, const TTcpKeepAlive& settings = TTcpKeepAlive{});

// The keep-alive settings of a socket descriptor as the system holds them; nothing when
// keep-alive is off or the descriptor is no TCP socket.
std::optional<TTcpKeepAlive> tcp_keepalive_of(qintptr descriptor);
