#pragma once
// The connections of a server by client address, each with the time it was last heard from, for
// the servers whose peers cannot be authenticated (the CULT servers, the proxy, the status page's
// WebSockets). An address holds at most its share (per_address.h). A new connection from an
// address that holds its share takes the place of that address's longest-idle connection: a peer
// whose link died without closing reconnects at once instead of being refused until its stale
// connections time out. Used in the server's thread only.

#include <QElapsedTimer>
#include <QHash>
#include <QString>

class QObject;

class TClientShares {
public:
    explicit TClientShares(int per_address) : per_address_(per_address) {}

    // A connection accepted now (heard from now).
    void add(QObject* connection, const QString& address);
    // Something came from the connection (data, a keep-alive answer).
    void heard(QObject* connection);
    // The connection has ended; false when it was not (or no longer) counted.
    bool remove(QObject* connection);

    int size() const { return int(clients_.size()); }
    int per_address() const { return per_address_; }
    // How long nothing has come from the connection, in milliseconds; -1 when it is not counted.
    qint64 idle_ms(QObject* connection) const;
    // When `address` holds its share: its connection heard from longest ago, which the new
    // connection replaces; nullptr while the address has room.
    QObject* to_replace(const QString& address) const;

private:
    struct Client {
        QString address;
        QElapsedTimer heard;
    };
    int per_address_;
    QHash<QObject*, Client> clients_;
};

// "!! <server>: [<address>] hält schon <share> Verbindungen, die am längsten stille (<s> s ohne
// Daten) geschlossen": the line of a replaced connection.
QString replaced_connection_line(const QString& server, const QString& address, int share, qint64 idle_ms);
