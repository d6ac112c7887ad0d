#pragma once
// The proxy's server and connections, used only in the proxy's thread (proxy_thread.h).

#include "service/receivers/proxy/proxy_line_reader.h"
#include "service/receivers/server_limits/client_shares.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <atomic>
#include <functional>
#include <vector>

class QTcpSocket;
class TAcceptRecovery;

class TProxyServer : public QObject {
public:
    using LogFn = std::function<void(const QString&)>;

    // clock: of the clients' idle times (client_shares.h); empty for the steady clock.
    TProxyServer(QHostAddress address, quint16 port, int start_msec, int check_msec, LogFn log,
                 TClientClock clock = {});

    // In the proxy's thread: arms the start timer; listening begins when it fires.
    void begin();
    // In the proxy's thread: stops both timers, stops listening, closes every connection.
    void end(int debuglevel);
    // In the proxy's thread: one line to every connection.
    void send_line(const QString& value);

    std::atomic<quint16> listening_port{0};

private:
    struct Connection {
        QTcpSocket* socket = nullptr;
        QString address;
        TProxyLineReader input{0}; // the unfinished line
        QString wait_began;        // when the connection began waiting for its next line
        int probe = -1;            // a second handle of the socket: how the peer ended (reset_by_peer)
    };

    void start_listening();
    void accept();
    // The peer has gone or the socket failed: a reset or another error is an exception of the
    // connection, a close by the peer ends it gracefully.
    void ended(QTcpSocket* socket, QAbstractSocket::SocketError error);
    void read(QTcpSocket* socket);
    void keep_alive();
    // Writes whole lines to one connection; over the cap it is closed. False when it was closed.
    bool write(Connection& c, const QByteArray& bytes);
    // Ends the connection with its line (none when empty).
    void drop(QTcpSocket* socket, const QString& line);
    // Everything written to the connection has left and been acknowledged by the peer.
    static bool output_taken(const Connection& c);
    static void close_probe(Connection& c);
    Connection* find(QTcpSocket* socket);
    static QString clock_text();
    static QString server_name();

    QHostAddress address_;
    quint16 port_;
    int check_msec_;
    LogFn log_;
    QTcpServer server_{this};
    QTimer tmr_start_{this};
    QTimer tmr_check_{this};
    TAcceptRecovery* recovery_;
    std::vector<Connection> connections_;
    TClientShares* shares_; // the connections by client address, with their idle times
};
