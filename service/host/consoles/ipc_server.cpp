#include "service/host/consoles/ipc_server.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class IPCSession : public TLineSession {
public:
    explicit IPCSession(const TIPCServer::Events& events) : events_(events) {}

    QByteArray connected() override {
        if (level() > 2)
            log(QStringLiteral("IPC connect"));
        return {};
    }

    QByteArray line(const QByteArray& bytes, bool&) override {
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
        const QString text = QString::fromUtf8(bytes);
        if (events_.enqueue)
            events_.enqueue(text);
        if (level() > 2)
            log(QStringLiteral("ICP execute %1 [%2]").arg(now, text));
        return TIPCServer::accepted_reply();
    }

    void disconnected() override {
        if (level() > 2)
            log(QStringLiteral("IPC disconnect"));
    }

    void failure(const QString& message) override {
        log(QStringLiteral("!!! IPCServerExecute [%1]").arg(message));
    }

private:
    int level() const { return events_.debug_level ? events_.debug_level() : 0; }
    void log(const QString& text) const {
        if (events_.log)
            events_.log(text);
    }

    const TIPCServer::Events& events_;
};

TLineServerOptions ipc_options(quint16 port) {
    TLineServerOptions o;
    o.address = QHostAddress(QHostAddress::LocalHost);
    o.port = port;
    o.max_connections = TIPCServer::max_connections;
    o.max_line = TIPCServer::max_line;
    o.no_delay = true;
    o.name = QStringLiteral("IPC server");
    return o;
}

} // namespace

TIPCServer::TIPCServer(quint16 port, Events events)
    : events_(std::move(events)),
      server_(ipc_options(port), [this] { return std::make_unique<IPCSession>(events_); }) {}

void TIPCServer::Activate() {
    server_.listen();
}

void TIPCServer::Deactivate() {
    server_.close();
}

QByteArray TIPCServer::accepted_reply() {
    QJsonObject reply;
    reply.insert(QStringLiteral("accepted"), true);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact) + "\r\n";
}
