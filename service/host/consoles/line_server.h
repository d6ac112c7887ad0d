#pragma once
// A TCP server for line-based consoles. It listens in a thread of its own and serves each
// connection in a thread of its own, so that a slow command holds up only its own connection
// and nothing runs in the main thread. Each connection gets a session object that turns every
// received line into a reply.
//
// Limits: at most max_connections at a time (a further connection is closed at once, before
// anything is sent, and reported through `refused`); a line longer than max_line bytes is reported
// to the session as a failure, a connection that has sent nothing for idle_limit through
// `idle_closed`, and the connection is closed. A peer that does not read its replies is not read from either
// once max_unsent reply bytes wait, so neither side's buffers grow without bound.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QThread;

// One connection's handler; created for the connection and used only in its thread.
class TLineSession {
public:
    virtual ~TLineSession() = default;
    // Bytes to send as soon as the connection is open.
    virtual QByteArray connected() { return {}; }
    // One received line without its end (LF, and a CR before it). The returned bytes are sent
    // at once; setting close closes the connection once they are out. May throw: the failure
    // is reported through failure() and the connection goes on.
    virtual QByteArray line(const QByteArray& line, bool& close) = 0;
    // The connection has ended, whichever side ended it.
    virtual void disconnected() {}
    // A failure while the connection was served: the handler threw, a line was too long, or the
    // peer closed the connection.
    virtual void failure(const QString& message) = 0;
    // An error of the connection's socket other than the peer closing it.
    virtual void socket_error(const QString& message) { failure(message); }
    // The server closes the connection: the peer sent nothing for the idle limit. A failure unless
    // the session says otherwise.
    virtual void idle_closed(const QString& message) { failure(message); }
};

struct TLineServerOptions {
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 0;
    int max_connections = 16;
    qsizetype max_line = 64 * 1024;
    std::chrono::milliseconds idle_limit{0}; // 0: no limit
    qint64 max_unsent = 64 * 1024;
    bool no_delay = false;
    QString name = QStringLiteral("line server"); // names the threads
    // Called (in the listening thread) when accepting a connection fails, once per burst of failures;
    // accepting resumes a second later (TAcceptRecovery).
    std::function<void(const QString&)> accept_error;
    // Called (in the listening thread) with the number of connections refused for the limit since
    // its last call; at most once a second, a refusal in between is counted into the next call.
    std::function<void(int)> refused;
};

class TLineServer {
public:
    using SessionFactory = std::function<std::unique_ptr<TLineSession>()>;

    TLineServer(TLineServerOptions options, SessionFactory factory);
    ~TLineServer(); // closes
    TLineServer(const TLineServer&) = delete;
    TLineServer& operator=(const TLineServer&) = delete;

    // Starts listening. Throws std::runtime_error with the reason when it cannot (for example
    // a port in use). Must not be called from the thread of a running connection.
    void listen();
    bool listening() const { return listener_ != nullptr; }
    // The port listened on (the one the system chose when the options say 0); 0 when closed.
    quint16 port() const { return port_; }
    // Connections being served now.
    int connections() const { return active_.load(); }

    // Stops listening, ends every connection and waits for their threads. Safe to call twice.
    void close();

    class Listener;

private:
    TLineServerOptions options_;
    SessionFactory factory_;
    std::unique_ptr<QThread> listener_thread_;
    Listener* listener_ = nullptr; // lives in listener_thread_, deleted when it ends
    quint16 port_ = 0;
    std::atomic<int> active_{0};
};
