#pragma once
// What one client address may hold of a server's connections: half of the server's cap, and never
// more than four, so that one host cannot take every place and lock out the peer the server is
// there for. A server counts its connections by client_address(); one more from an address that
// holds its share is refused (closed at once, counted with TRefusedConnections) on the HTTP side
// of the status page and the trigger; where a peer keeps long connections it takes the place of
// that address's longest-idle connection once that has been silent for 30 s (client_shares.h).

#include <QString>
#include <algorithm>

class QHostAddress;

inline constexpr int kMaxPerAddress = 4;

// The share of one client address of a server with `cap` connections (at least one).
constexpr int per_address_cap(int cap) {
    return std::max(1, std::min(cap / 2, kMaxPerAddress));
}

// A client's address as it is counted and logged: an IPv4 client as a.b.c.d, also when it came in
// over IPv6 (a dual-stack server).
QString client_address(const QHostAddress& address);
