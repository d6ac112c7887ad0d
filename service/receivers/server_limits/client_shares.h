#pragma once
// The connections of a server by client address, each with the time its peer was last heard from,
// for the servers whose peers cannot be authenticated (the CULT servers, the proxy, the status
// page's WebSockets): what a new connection gets, and the log lines of what it cost.
//
// An address holds at most its share (per_address.h), the server at most its cap. A new
// connection from an address that holds its share, or from an address that holds connections while
// the server is at its cap, takes the place of that address's longest-idle connection, provided
// that connection's peer has sent nothing for live_ms: a peer whose link died gets its reconnect
// in once its old connection has been silent that long (below the share and the cap at once)
// instead of being refused until its stale connections time out, and nobody behind the same
// address can cut off a peer that is still talking. Otherwise the new connection is refused, as
// is one over the cap from an address that holds none. Refusals (over the cap, over the share) and
// replaced connections are counted and logged at most once a second each (refused_connections.h).
//
// A peer that only reads (a proxy client) is heard whenever the server sees its output taken.
// Lives in the server's thread (its timers do); the clock is a seam for tests.

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class TRefusedConnections;

// Milliseconds on a monotonic clock.
using TClientClock = std::function<qint64()>;
TClientClock steady_client_clock();

class TClientShares : public QObject {
public:
    // A connection whose peer was heard from within this time is never closed for a new one.
    static constexpr qint64 live_ms = 30'000;

    struct Limits {
        QString server; // how the log lines name the server
        int cap = 1;    // connections of the server at most
        int per_address = 1;
    };
    // What a new connection gets: admitted or refused; admitted in the place of `replaces` (no
    // longer counted; the caller closes it) or in a free place (nullptr).
    struct Admission {
        bool admitted = false;
        QObject* replaces = nullptr;
    };

    // clock: empty for the steady clock.
    TClientShares(Limits limits, std::function<void(const QString&)> log, TClientClock clock = {},
                  QObject* parent = nullptr);

    // Decides on a new connection from `address`, counts what it costs and logs it.
    Admission admit(const QString& address);
    // A connection admitted now (heard from now).
    void add(QObject* connection, const QString& address);
    // Something came from the connection's peer (data, a keep-alive answer, its taking output).
    void heard(QObject* connection);
    // The connection has ended; false when it was not (or no longer) counted.
    bool remove(QObject* connection);
    // Logs what is counted now (when the server closes).
    void flush();

    int size() const { return int(clients_.size()); }
    const Limits& limits() const { return limits_; }
    // How long nothing has come from the connection, in milliseconds; -1 when it is not counted.
    qint64 idle_ms(QObject* connection) const;

private:
    struct Client {
        QString address;
        qint64 heard = 0; // on clock_
    };

    Limits limits_;
    TClientClock clock_;
    QHash<QObject*, Client> clients_;
    TRefusedConnections* refused_;             // over the cap
    TRefusedConnections* refused_per_address_; // over the share, its longest-idle one live
    TRefusedConnections* replaced_;
    QString last_replaced_; // the address of the last replaced connection, for its line
    qint64 last_idle_ms_ = 0;
};

// "!! <server>: am längsten stille Verbindungen für neue derselben Adresse geschlossen: <count>
// (zuletzt [<address>], <s> s ohne Daten)": the line of connections replaced within a second.
QString replaced_connections_line(const QString& server, int count, const QString& address, qint64 idle_ms);
