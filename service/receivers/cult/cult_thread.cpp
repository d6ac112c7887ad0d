#include "service/receivers/cult/cult_thread.h"

#include "common/platform/blocking_invoke.h"
#include "common/platform/thread_end.h"
#include "service/core/pipeline_context.h"
#include "service/receivers/cult/cult_format.h"
#include "service/receivers/cult/cult_frames.h"
#include "service/receivers/server_limits/accept_recovery.h"
#include "service/receivers/tcp_keepalive.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

// The server and its connections, in the server's thread.
class TCULTThread::Listener : public QObject {
public:
    // The retry timer is a child, so that it moves with the listener into the server's thread.
    explicit Listener(TCULTThread& owner)
        : owner_(owner), retry_(new QTimer(this)),
          shares_(new TClientShares(
              {owner.name(), max_connections, max_per_address},
              [&owner](const QString& line) { owner.log(line); }, owner.client_clock, this)) {
        retry_->setInterval(owner_.retry_interval);
        connect(retry_, &QTimer::timeout, this, [this] {
            if (unresolved_)
                resolve_again();
            try_listen();
        });
    }

    void begin() {
        owner_.log(QStringLiteral("Listen on IP:[%1:%2]").arg(owner_.ip_).arg(owner_.port_));
        // An empty entry is every address; a name that does not resolve is 127.0.0.1 meanwhile.
        address_ = listen_address(
            key(), owner_.ip_, QHostAddress(QHostAddress::Any),
            [this](const QString& line) { owner_.log(line); }, &unresolved_, owner_.resolver);
        try_listen();
        if (!settled())
            retry_->start();
    }

    void close_all() {
        retry_->stop();
        if (server_)
            server_->close();
        shares_->flush();
        for (QTcpSocket* socket : findChildren<QTcpSocket*>())
            socket->abort();
    }

private:
    QString key() const {
        return owner_.instance_ <= 1 ? QStringLiteral("[cult] ip")
                                     : QStringLiteral("[cult] ip%1").arg(owner_.instance_);
    }

    bool settled() const { return server_ && server_->isListening() && !unresolved_; }

    // A name that has not resolved yet is tried again, quietly until it resolves.
    void resolve_again() {
        QString line;
        address_ = listen_address(
            key(), owner_.ip_, QHostAddress(QHostAddress::Any), [&line](const QString& l) { line = l; },
            &unresolved_, owner_.resolver);
        if (!unresolved_)
            owner_.log(line);
    }

    // One attempt with a server of its own: a failed attempt leaves the server that listens (on
    // 127.0.0.1 while the name has not resolved) as it was.
    void try_listen() {
        if (server_ && server_->isListening() && listening_on_ == address_) {
            if (settled())
                retry_->stop();
            return;
        }
        owner_.log(QStringLiteral("createConnection on IP:[%1:%2]").arg(owner_.ip_).arg(owner_.port_));
        auto* server = new QTcpServer(this);
        if (!server->listen(address_, static_cast<quint16>(owner_.port_))) {
            owner_.log(QStringLiteral("!! createConnection:[%1]").arg(server->errorString()));
            delete server;
            return;
        }
        // Connections accepted so far belong to the listener and stay.
        delete server_;
        server_ = server;
        listening_on_ = address_;
        if (settled())
            retry_->stop();
        connect(server_, &QTcpServer::newConnection, this, &Listener::accept);
        // Once per burst of failed accepts; accepting resumes a second later.
        recovery_ = new TAcceptRecovery(
            *server_,
            [this](const QString& error) { owner_.log(QStringLiteral("!! OnException:[%1]").arg(error)); },
            server_);
    }

    void accept() {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            recovery_->accepted();
            const QString peer = client_address(socket->peerAddress());
            const TClientShares::Admission admission = shares_->admit(peer);
            if (!admission.admitted) {
                socket->abort(); // closed before anything is sent
                delete socket;
                continue;
            }
            // A connected socket says it is disconnected at once; its slot frees the place.
            if (admission.replaces)
                static_cast<QTcpSocket*>(admission.replaces)->abort();
            ++clients_;
            shares_->add(socket, peer);
            socket->setParent(this);
            enable_tcp_keepalive(*socket); // a gateway that vanished is noticed within about a minute
            const QString local = socket->localAddress().toString();
            auto cutter = std::make_shared<TCultFrameCutter>();
            auto* idle = new QTimer(socket);
            idle->setSingleShot(true);
            idle->setInterval(owner_.idle_limit);
            connect(idle, &QTimer::timeout, this, [this, socket] {
                owner_.log(QStringLiteral("!! %1 s ohne Daten, Verbindung geschlossen IP:%2")
                               .arg(owner_.idle_limit.count() / 1000.0)
                               .arg(socket->peerAddress().toString()));
                socket->abort();
            });
            idle->start();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, cutter, idle] {
                idle->start();
                shares_->heard(socket);
                read(*socket, *cutter);
            });
            connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError e) {
                if (e != QAbstractSocket::RemoteHostClosedError)
                    owner_.log(QStringLiteral("!! OnException:[%1]").arg(socket->errorString()));
            });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket, local] {
                --clients_;
                shares_->remove(socket);
                owner_.log(QStringLiteral("OnDisconnect IP:%1").arg(local));
                owner_.client_count_changed(-1);
                socket->deleteLater();
            });
            owner_.log(QStringLiteral("OnConnect IP:%1").arg(local));
            owner_.client_count_changed(+1);
            socket->write("BV-WinS\r\n");
        }
    }

    void read(QTcpSocket& socket, TCultFrameCutter& cutter) {
        const QByteArray bytes = socket.readAll();
        if (bytes.isEmpty())
            return;
        if (owner_.logging_level_ >= 3)
            owner_.log(QStringLiteral("raw-input ") + QString::fromLatin1(bytes));
        const TCultFrames frames = cutter.feed(bytes);
        if (frames.droppedBytes > 0)
            owner_.log(QStringLiteral("!! Telegramm ohne ETX verworfen (%1 Bytes)").arg(frames.droppedBytes));
        for (const QString& telegram : frames.telegrams) {
            if (owner_.logging_level_ >= 2)
                owner_.log(QStringLiteral("raw ") + telegram);
            owner_.data(telegram);
        }
        // Keep-alive: only a read that is exactly the one character is answered.
        if (bytes == "\x05")
            socket.write("\x06\r\n");
        else if (bytes == "\x06")
            socket.write("\x05\r\n");
    }

    TCULTThread& owner_;
    QTcpServer* server_ = nullptr;
    QTimer* retry_;
    QHostAddress address_;                // from [cult] ip
    bool unresolved_ = false;             // [cult] ip is a name that has not resolved yet
    QHostAddress listening_on_;           // the address server_ listens on
    TAcceptRecovery* recovery_ = nullptr; // a child of the server that listens
    int clients_ = 0;                     // connections served now
    TClientShares* shares_;               // the same by client address, with their idle times
};

TCULTThread::TCULTThread(TPipelineContext& context, int instance, const QString& ip, int port,
                         TRadioStatusRules rules, QObject* parent)
    : QObject(parent), context_(context), instance_(instance), ip_(ip), port_(port),
      logging_level_(context.debug_level()), rules_(std::move(rules)) {}

TCULTThread::~TCULTThread() {
    stop();
    log(QStringLiteral("Destroy"));
}

QString TCULTThread::name() const {
    return instance_ <= 1 ? QStringLiteral("CULTThread") : QStringLiteral("CULTThread%1").arg(instance_);
}

void TCULTThread::start() {
    if (thread_)
        return;
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(name());
    listener_ = new Listener(*this);
    listener_->moveToThread(thread_.get());
    bv_delete_at_thread_end(*thread_, listener_);
    connect(thread_.get(), &QThread::started, listener_, [listener = listener_] { listener->begin(); });
    thread_->start();
}

void TCULTThread::stop() {
    if (!thread_ || !listener_)
        return;
    log(QStringLiteral("DoTerminate"));
    if (thread_->isRunning())
        bv_invoke_blocking(listener_, [listener = listener_] { listener->close_all(); });
    listener_ = nullptr;
    thread_->quit();
    thread_->wait();
    bv_thread_waited(*thread_);
}

TServiceStatus TCULTThread::status() const {
    return clients_.load() > 0 ? stONLINE : stOFFLINE;
}

void TCULTThread::client_count_changed(int delta) {
    clients_.fetch_add(delta);
    emit StatusChange(delta > 0 ? stONLINE : stOFFLINE);
}

void TCULTThread::data(const QString& telegram) {
    const TRadioResult r = cult_dataevent(telegram, context_.debug_level(), rules_);
    if (log_radio_result(context_, r))
        emit Telegram(r.telegram);
}
