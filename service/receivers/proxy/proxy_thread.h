#pragma once
// The monitord-format proxy: a small telnet server that passes every ZVEI, FMS and POCSAG
// telegram the service takes in on to other programs as one monitord line.
//
// The server and all its connections live in a thread of their own; that thread alone writes to
// the connections, whole lines only, each ending CR LF. A client gets the login line
// "BV-WinS Proxy", the data lines, a keep-alive "=> hh:nn:ss:zzz" every 10 s, and for each line
// it sends "=> OK => " with the time at which the connection began waiting for that line, then an
// empty line.
//
// Writes never block: a connection's waiting output is capped (max_unsent); a client over it is
// closed with "!!! WriteLn [<address>]" and the others go on. A client's line is read up to
// max_line bytes; a longer one closes that connection with "!!! TelnetServerExecute [..][..]".
// A client that closes its end is dropped with "!!! TelnetServerExecute [Connection Closed
// Gracefully.][<address>]", one whose connection is reset or fails with
// "TelnetServerException [<message>][<address>]".
//
// Limits: at most max_connections clients at a time and max_per_address of one client address
// (client_shares.h): a new client from an address that holds its share, or that holds connections
// while the server is full, closes that address's longest-idle connection when that client has
// taken nothing for 30 s (a client counts as heard from at each keep-alive tick at which its earlier
// output has all been acknowledged, and when it sends a line); otherwise the new client is closed
// at once, before anything is sent. Refusals and such closes are logged at most once a second.
// Clients only read, so an idle client is not closed; accepted sockets use TCP keep-alive, so a
// vanished client's connection ends within about a minute. A failed accept (no file descriptor
// left) logs "TelnetServerListenException" once per burst, and accepting resumes a second later.

#include "service/core/receiver.h"
#include "service/receivers/server_limits/client_shares.h"
#include "service/receivers/server_limits/per_address.h"

#include <QHostAddress>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <mutex>

class TProxyServer;

// Where the dispatcher hands its lines: thread-safe, and safe to keep after the proxy has ended
// (a line then goes nowhere).
class TProxyOutlet {
public:
    // Hands the line to the proxy's thread; false when no proxy runs.
    bool SendData(const QString& value);

private:
    friend class TProxyThread;
    std::mutex mutex_;
    TProxyServer* server_ = nullptr;
    std::function<void(const QString&)> log_;
};

class TProxyThread : public TReceiver {
public:
    using LogFn = std::function<void(const QString&)>;

    static constexpr int max_connections = 16;
    static constexpr int max_per_address = per_address_cap(max_connections);
    static constexpr qint64 max_unsent = 1024 * 1024;
    static constexpr qsizetype max_line = 4 * 1024;

    TProxyThread();
    ~TProxyThread() override; // "Destroy"; stops first when still running

    // Set before start().
    quint16 Fport = 9333;
    int Fdebuglevel = 0;
    LogFn LoggingData;
    QHostAddress Faddress{QHostAddress::Any};
    int Fstart_msec = 1000;    // from start() to listening
    int Fcheck_msec = 10000;   // keep-alive period
    TClientClock client_clock; // of the clients' idle times; tests move it (empty: the steady clock)

    // --- TReceiver ---
    QString name() const override { return QStringLiteral("ProxyThread"); }
    void start() override;
    void stop() override;
    TServiceStatus status() const override;

    // Logs "SendData [%s]" and hands the line to the proxy's thread (callable from any thread).
    void SendData(const QString& value);
    std::shared_ptr<TProxyOutlet> outlet() const { return outlet_; }

    // The port listened on once listening, else 0 (thread-safe).
    quint16 listening_port() const;

private:
    void log(const QString& text) const;

    QThread thread_;
    TProxyServer* server_ = nullptr; // lives in thread_, deleted as it ends
    std::shared_ptr<TProxyOutlet> outlet_ = std::make_shared<TProxyOutlet>();
    bool started_ = false;
};
