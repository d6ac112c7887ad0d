/*
 * Runs the IPC intake on a line server. Each connection gets an IPCSession that passes every line
 * to offer and answers with the reply object. offer checks the queue size and enqueues under one
 * mutex. Refusals are counted rather than logged one by one; the count is logged once a burst has
 * ended or has lasted a minute, and whenever a connection disconnects. Every Events callback is
 * optional: an unset one is skipped, and an unset accepting or queue_size never refuses a line.
 */
#include "service/host/consoles/ipc_server.h"

#include "common/text/log_safe.h"
#include "service/receivers/server_limits/refused_connections.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One session per connection; it holds the server's events_ by reference, so the server has to
// outlive its connections.
class IPCSession : public TLineSession {
public:
    IPCSession(TIPCServer& server, const TIPCServer::Events& events) : server_(server), events_(events) {}

    QByteArray connected() override {
        if (level() > 2)
            log(QStringLiteral("IPC connect"));
        return {};
    }

    QByteArray line(const QByteArray& bytes, bool&) override {
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
        const QString text = QString::fromUtf8(bytes);
        // The line is offered before it is logged, and the reply reports whether it was taken.
        const bool queued = server_.offer(text);
        if (level() > 2)
            log(QStringLiteral("ICP execute %1 [%2]").arg(now, log_safe(text)));
        return TIPCServer::reply(queued);
    }

    void disconnected() override {
        // A disconnect logs the pending refusal count at once, even while a burst is still going
        // on.
        server_.report_refused();
        if (level() > 2)
            log(QStringLiteral("IPC disconnect"));
    }

    void failure(const QString& message) override {
        log(QStringLiteral("!!! IPCServerExecute [%1]").arg(log_safe(message)));
    }

    // The administration program keeps its connection open without sending (it announces itself
    // once per connection) and reconnects when it is closed: an idle close is routine, no failure.
    void idle_closed(const QString& message) override {
        if (level() > 2)
            log(QStringLiteral("IPC idle [%1]").arg(message));
    }

private:
    // An unset debug_level counts as 0, so lines gated on the level stay silent.
    int level() const { return events_.debug_level ? events_.debug_level() : 0; }
    void log(const QString& text) const {
        if (events_.log)
            events_.log(text);
    }

    TIPCServer& server_;
    const TIPCServer::Events& events_;
};

constexpr qint64 burst_gap_ms = 1000;      // a second without a refusal ends a burst
constexpr qint64 burst_report_ms = 60'000; // a burst that goes on is reported once a minute

TLineServerOptions ipc_options(quint16 port, std::chrono::milliseconds idle_limit,
                               const TIPCServer::Events& events) {
    TLineServerOptions o;
    o.address = QHostAddress(QHostAddress::LocalHost);
    o.port = port;
    o.max_connections = TIPCServer::max_connections;
    o.max_line = TIPCServer::max_line;
    o.idle_limit = idle_limit;
    o.no_delay = true;
    o.name = QStringLiteral("IPC server");
    // Captures events by reference; the constructor passes the server's own events_ member here,
    // which lives as long as the server.
    o.refused = [&events](int count) {
        if (events.log)
            events.log(
                refused_connections_line(QStringLiteral("IPC-Server"), count, TIPCServer::max_connections));
    };
    return o;
}

} // namespace

// events_ is declared before server_, so it is already filled when ipc_options and the session
// factory read it.
TIPCServer::TIPCServer(quint16 port, Events events, std::chrono::milliseconds idle_limit)
    : events_(std::move(events)), server_(ipc_options(port, idle_limit, events_),
                                          [this] { return std::make_unique<IPCSession>(*this, events_); }) {}

bool TIPCServer::offer(const QString& line) {
    // Checked before the lock, so during the stop a line is neither counted as refused nor logged.
    if (events_.accepting && !events_.accepting())
        return false; // the service stops: the line would never be handled
    int due = 0;
    bool queued = false;
    {
        QMutexLocker lock(&intake_mutex_);
        // A due count is taken under the lock but logged after it is released, so the log callback
        // runs unlocked.
        due = take_refused_if_due();
        if (events_.queue_size && events_.queue_size() >= max_queue) {
            // The first refusal starts the burst's minute. Example: refusals at 0 s, 0.5 s and 0.9
            // s form one burst, and the next offer after 1.9 s logs a count of 3.
            if (refused_ == 0)
                burst_started_.start();
            ++refused_;
            last_refused_.start();
        } else {
            if (events_.enqueue)
                events_.enqueue(line);
            queued = true;
        }
    }
    log_refused(due);
    return queued;
}

int TIPCServer::take_refused_if_due() {
    // A refusal every 0.5 s keeps the gap below a second, so only the 60 s age of the burst lets
    // it be logged. The count then returns to 0, and the next refusal starts a new burst.
    if (refused_ == 0 ||
        (last_refused_.elapsed() < burst_gap_ms && burst_started_.elapsed() < burst_report_ms))
        return 0;
    return std::exchange(refused_, 0);
}

void TIPCServer::report_refused() {
    int count = 0;
    {
        QMutexLocker lock(&intake_mutex_);
        count = std::exchange(refused_, 0);
    }
    log_refused(count);
}

void TIPCServer::log_refused(int count) const {
    if (count > 0 && events_.log)
        events_.log(QStringLiteral("!! IPC_Queue voll: %1 Zeilen abgewiesen").arg(count));
}

void TIPCServer::Activate() {
    server_.listen();
}

void TIPCServer::Deactivate() {
    server_.close();
}

QByteArray TIPCServer::reply(bool accepted) {
    QJsonObject reply;
    reply.insert(QStringLiteral("accepted"), accepted);
    // Compact output has no spaces or newlines, so the reply is exactly one CR LF-terminated line.
    return QJsonDocument(reply).toJson(QJsonDocument::Compact) + "\r\n";
}
