/*
 * Runs an HTTP and WebSocket server in a Worker that lives in a QThread of its own. The Worker
 * listens, retrying on failure, and turns each accepted socket into an HttpConnection. That
 * connection feeds its bytes to a THttpRequestReader, asks events.request for the answer and
 * writes it, or hands an upgrade request whole to the QWebSocketServer. Public methods reach the
 * Worker through worker_ under mutex_, null before start and after stop. The bound port sits in
 * Shared, whose condition variable lets wait_listening block until the Worker has bound.
 */
#include "service/receivers/http/http_server.h"

#include "common/platform/blocking_invoke.h"
#include "common/platform/thread_end.h"
#include "common/platform/tsan_annotations.h"
#include "service/receivers/server_limits/accept_recovery.h"
#include "service/receivers/server_limits/client_shares.h"
#include "service/receivers/server_limits/per_address.h"
#include "service/receivers/server_limits/refused_connections.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <condition_variable>
#include <exception>

struct THttpServer::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    quint16 port = 0;
    QHostAddress address; // as bound; null while not listening

    // The mutex is released before notify_all so woken waiters don't block on it at once; port 0
    // means not listening.
    void set_port(quint16 p, const QHostAddress& a = {}) {
        {
            std::lock_guard lock(mutex);
            port = p;
            address = a;
        }
        changed.notify_all();
    }
};

namespace {

QByteArray reason_phrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    default:
        // Any status without its own phrase gets this generic word.
        return "Status";
    }
}

QByteArray response_bytes(const THttpResponse& r, bool head_only, bool keep_alive) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reason_phrase(r.status) + "\r\n";
    if (!r.content_type.isEmpty())
        out += "Content-Type: " + r.content_type + "\r\n";
    // The length is the body's even for HEAD, where the body itself is left out.
    out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    out += keep_alive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    out += "\r\n";
    if (!head_only)
        out += r.body;
    return out;
}

} // namespace

// The listening socket, the WebSocket side and every connection; lives in the server's thread.
class THttpServer::Worker : public QObject {
public:
    Worker(const THttpServerOptions& options, const THttpServerEvents& events, std::shared_ptr<Shared> shared)
        : options_(options), events_(events), shared_(std::move(shared)) {}

    ~Worker() override { close_all(); }

    // Runs in the server's thread once it has started.
    void begin() {
        // Every child is created here, in the server's thread, with this as parent, so each
        // belongs to that thread and goes with the Worker.
        server_ = new QTcpServer(this);
        connect(server_, &QTcpServer::newConnection, this, [this] { accept(); });
        recovery_ = new TAcceptRecovery(
            *server_,
            [this](const QString& error) {
                log(QStringLiteral("!! %1: Annahme fehlgeschlagen [%2]").arg(options_.name, error));
            },
            this);
        // One counter per limit kind, each reporting through refused_connections_line.
        const auto refusals = [this](const QString& server, int cap, bool per_address) {
            return new TRefusedConnections(
                [this, server, cap, per_address](int count) {
                    log(refused_connections_line(server, count, cap, per_address));
                },
                this);
        };
        refused_ = refusals(options_.name, options_.max_connections, false);
        refused_per_address_ = refusals(options_.name, options_.max_per_address, true);
        ws_shares_ = new TClientShares(
            {ws_name(), options_.max_websockets, options_.max_websockets_per_address},
            [this](const QString& line) { log(line); }, options_.client_clock, this);
        // The ping timer exists without a WebSocket side too; only the first WebSocket client
        // starts it.
        ping_ = new QTimer(this);
        ping_->setInterval(options_.ws_ping_interval);
        connect(ping_, &QTimer::timeout, this, [this] { ping_websockets(); });
        if (options_.websocket) {
            ws_server_ = new QWebSocketServer(options_.name, QWebSocketServer::NonSecureMode, this);
            connect(ws_server_, &QWebSocketServer::newConnection, this, [this] { accept_websockets(); });
        }
        // Single-shot: try_listen starts it again after each failed listen, so attempts go on
        // until one succeeds or close_all stops it.
        retry_ = new QTimer(this);
        retry_->setSingleShot(true);
        retry_->setInterval(options_.listen_retry);
        connect(retry_, &QTimer::timeout, this, [this] { try_listen(); });
        try_listen();
    }

    // Called through stop and again from the destructor, where the lists are already empty; the
    // null checks cover a Worker destroyed before begin ran. Counters are flushed before the
    // sockets go, and set_port(0) wakes any wait_listening.
    void close_all() {
        if (retry_)
            retry_->stop();
        if (server_)
            server_->close();
        if (ping_)
            ping_->stop();
        for (TRefusedConnections* r : {refused_, refused_per_address_})
            if (r)
                r->flush();
        if (ws_shares_)
            ws_shares_->flush();
        shared_->set_port(0);
        for (QWebSocket* ws : std::as_const(clients_)) {
            ws_shares_->remove(ws);
            // The socket is cut off from the Worker first, so a disconnected signal raised by
            // abort can't reach ws_gone or deleteLater while clients_ is walked and the socket is
            // deleted here.
            ws->disconnect(this);
            ws->abort();
            delete ws;
        }
        clients_.clear();
        ws_state_.clear();
        // Each connection owns its socket, so deleting it closes that too.
        for (QObject* c : std::as_const(connections_))
            delete c;
        connections_.clear();
    }

    void broadcast_text(const QString& text) {
        for (QWebSocket* ws : std::as_const(clients_))
            ws->sendTextMessage(text);
    }
    bool has_websocket_clients() const { return !clients_.isEmpty(); }

    void log(const QString& line) const {
        if (events_.log)
            events_.log(line);
    }

    const THttpServerOptions& options() const { return options_; }
    const THttpServerEvents& events() const { return events_; }
    QWebSocketServer* ws_server() const { return ws_server_; }
    // Called by a connection as it ends or hands its socket over, so it no longer counts toward
    // the totals in accept.
    void forget(QObject* connection) {
        connections_.removeOne(connection);
        peers_.remove(connection);
    }

private:
    void try_listen() {
        // A listen on port 0 picks a free port; serverPort reports the one bound, which set_port
        // publishes.
        if (server_->listen(options_.address, options_.port)) {
            shared_->set_port(server_->serverPort(), server_->serverAddress());
            return;
        }
        // The retry is shown in whole seconds: 1500 ms shows as 1.
        log(QStringLiteral("!!! Port [%1] kann nicht geöffnet werden [%2], neuer Versuch in %3 s")
                .arg(options_.port)
                .arg(server_->errorString())
                .arg(options_.listen_retry.count() / 1000));
        retry_->start();
    }

    QString ws_name() const { return options_.name + QStringLiteral(" WebSocket"); }
    void accept();
    void accept_websockets();
    // Something came from a WebSocket client (a message or the answer to a ping).
    void ws_heard(QWebSocket* ws) { ws_shares_->heard(ws); }
    void ws_gone(QWebSocket* ws);
    void ping_websockets();
    void ws_message(QWebSocket* ws, const QString& text);

    // What the server keeps of one WebSocket client.
    struct TWsState {
        // Invalid until the first message is shown, so that first message always passes.
        QElapsedTimer last_shown; // since its last message handed to ws_message
    };

    THttpServerOptions options_;
    THttpServerEvents events_;
    std::shared_ptr<Shared> shared_;
    QTcpServer* server_ = nullptr;
    QWebSocketServer* ws_server_ = nullptr;
    QTimer* retry_ = nullptr;
    QList<QObject*> connections_;
    QHash<QObject*, QString> peers_; // the client address of each HTTP connection
    QList<QWebSocket*> clients_;
    QHash<QWebSocket*, TWsState> ws_state_;
    TClientShares* ws_shares_ = nullptr; // the WebSocket clients by address, each with when it was last heard
    TAcceptRecovery* recovery_ = nullptr;
    TRefusedConnections* refused_ = nullptr;
    TRefusedConnections* refused_per_address_ = nullptr;
    QTimer* ping_ = nullptr;
};

namespace {

// One HTTP connection in the server's thread.
class HttpConnection : public QObject {
public:
    HttpConnection(THttpServer::Worker& worker, QTcpSocket* socket)
        : worker_(worker), socket_(socket), peer_(client_address(socket->peerAddress())),
          reader_(worker.options().limits) {
        // Reparented so the socket goes with the connection, unless hand_over moves it first.
        socket_->setParent(this);
        timer_.setSingleShot(true);
        timer_.setInterval(worker.options().request_timeout);
        connect(&timer_, &QTimer::timeout, this, [this] { timed_out(); });
        connect(socket_, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(socket_, &QTcpSocket::disconnected, this, [this] { finish(); });
    }

    // Once the worker holds the connection: the time-out runs, bytes already there are read.
    void start() {
        timer_.start();
        read();
    }

private:
    // Bytes stay unread in the socket until the head is whole: an upgrade request goes on to
    // the WebSocket side as it came. Everything else is taken once the reader has fed it.
    void read() {
        // Loops because one read may hold several pipelined requests: after each reply, next()
        // puts the reader back into Reading and the rest is fed.
        while (!closing_ && reader_.state() == THttpRequestReader::TState::Reading) {
            const qint64 avail = socket_->bytesAvailable();
            if (avail <= fed_)
                return;
            // The first fed_ bytes are already in the reader, so only the rest is passed. With 100
            // available and fed_ 40, 100 bytes are peeked and the last 60 fed, at most 64 KiB at a
            // time.
            const QByteArray data = socket_->peek(std::min<qint64>(avail, fed_ + 64 * 1024)).mid(fed_);
            const qsizetype n = reader_.feed(data);
            fed_ += n;
            const bool upgrade = worker_.ws_server() && reader_.head_complete() && reader_.request().upgrade;
            // Once the head is whole, a non-upgrade request is taken out of the socket. Bytes
            // after the request stay for the next one, since the reader takes nothing past its
            // end.
            if (reader_.head_complete() && !upgrade) {
                socket_->skip(fed_);
                fed_ = 0;
            }
            if (reader_.state() == THttpRequestReader::TState::Complete) {
                if (upgrade)
                    return hand_over();
                respond();
            } else if (reader_.state() == THttpRequestReader::TState::Refused) {
                refuse();
            } else if (n == 0) {
                return;
            }
        }
    }

    void respond() {
        const THttpRequest& request = reader_.request();
        THttpResponse response;
        try {
            // Without a request handler, a default-constructed THttpResponse is sent.
            if (worker_.events().request)
                response = worker_.events().request(request, peer_);
        } catch (const std::exception& e) {
            // A throwing handler yields 500; only a std::exception is logged, with its message.
            worker_.log(QStringLiteral("!!! Anfrage von [%1] [%2]").arg(peer_, QString::fromUtf8(e.what())));
            response = http_status_reply(500);
        } catch (...) {
            response = http_status_reply(500);
        }
        // An upgrade that no WebSocket side takes ends the HTTP conversation.
        const bool keep = request.keep_alive && !request.upgrade;
        // HEAD gets the headers of the full answer without its body.
        socket_->write(response_bytes(response, request.method == "HEAD", keep));
        if (!keep)
            return close_after_reply();
        reader_.next();
        timer_.start(); // the next request has its full time from this reply on
    }

    void refuse() {
        worker_.log(QStringLiteral("Anfrage von [%1] abgewiesen: %2 (%3)")
                        .arg(peer_, reader_.refusal_reason())
                        .arg(reader_.refusal_status()));
        // A refusal always closes the connection; the reader takes no more bytes after it.
        socket_->write(response_bytes(http_status_reply(reader_.refusal_status()), false, false));
        close_after_reply();
    }

    void close_after_reply() {
        closing_ = true;
        socket_->disconnectFromHost(); // sends what is written, then closes
        // If the socket closed at once, finish runs here; the finished_ check in finish makes a
        // second call through the disconnected signal do nothing.
        if (socket_->state() == QAbstractSocket::UnconnectedState)
            finish();
    }

    void timed_out() {
        if (closing_)
            return;
        // Only a partial request is logged; an idle keep-alive connection closes without a line.
        if (reader_.started() || socket_->bytesAvailable() > 0)
            worker_.log(QStringLiteral("Anfrage von [%1] nach %2 s nicht vollständig, Verbindung geschlossen")
                            .arg(peer_)
                            .arg(worker_.options().request_timeout.count() / 1000));
        closing_ = true;
        // Unlike disconnectFromHost, abort drops anything still unsent.
        socket_->abort();
        finish();
    }

    void hand_over() {
        closing_ = true;
        timer_.stop();
        // Its signals no longer reach this connection, which is deleted later.
        socket_->disconnect(this);
        // The worker holds the socket until the WebSocket side takes it (or it ends unupgraded).
        socket_->setParent(&worker_);
        QWebSocketServer* ws = worker_.ws_server();
        // socket_ is cleared so this connection keeps no hold on the socket. handleConnection
        // comes last, after the connection has left the counts.
        QTcpSocket* socket = std::exchange(socket_, nullptr);
        worker_.forget(this);
        deleteLater();
        ws->handleConnection(socket);
    }

    void finish() {
        // Reached from the disconnected signal, the time-out and close_after_reply, so finished_
        // keeps a second call from forgetting and deleting twice. deleteLater, because these run
        // inside signal handlers of this object's socket or timer.
        if (finished_)
            return;
        finished_ = true;
        timer_.stop();
        worker_.forget(this);
        deleteLater();
    }

    THttpServer::Worker& worker_;
    QTcpSocket* socket_;
    QString peer_;
    THttpRequestReader reader_;
    QTimer timer_;
    qint64 fed_ = 0; // bytes fed to the reader but left in the socket
    bool closing_ = false;
    bool finished_ = false;
};

} // namespace

void THttpServer::Worker::accept() {
    while (server_->hasPendingConnections()) {
        QTcpSocket* socket = server_->nextPendingConnection();
        recovery_->accepted();
        const QString peer = client_address(socket->peerAddress());
        TRefusedConnections* refused = nullptr;
        // The total limit is checked first, then the address: with max_per_address 4, a fifth
        // connection from an address holding four is refused. std::count walks the hash's values,
        // the peer addresses.
        if (connections_.size() >= options_.max_connections)
            refused = refused_;
        else if (std::count(peers_.cbegin(), peers_.cend(), peer) >= options_.max_per_address)
            refused = refused_per_address_;
        if (refused) {
            // A refused socket is closed and deleted at once; only the counter remembers it.
            socket->abort();
            delete socket;
            refused->note();
            continue;
        }
        auto* connection = new HttpConnection(*this, socket);
        connections_.append(connection);
        peers_.insert(connection, peer);
        connection->start();
    }
}

void THttpServer::Worker::ws_message(QWebSocket* ws, const QString& text) {
    auto it = ws_state_.find(ws);
    // A socket no longer in the state table is ignored.
    if (it == ws_state_.end())
        return;
    ws_heard(ws);
    // Every message counts as heard, but at most one per second per client reaches
    // events_.ws_message, cut to ws_message_chars; the rest is dropped.
    if (it->last_shown.isValid() && it->last_shown.elapsed() < 1000)
        return;
    it->last_shown.start();
    if (events_.ws_message)
        events_.ws_message(text.left(ws_message_chars));
}

// Pings every client and closes those that have answered nothing for the idle limit.
void THttpServer::Worker::ping_websockets() {
    // A copy, since abort can raise disconnected and ws_gone removes from clients_ during the
    // loop.
    const QList<QWebSocket*> clients = clients_;
    for (QWebSocket* ws : clients) {
        // Example: with a 30000 ms limit, a client last heard 30 s ago is closed instead of
        // pinged; the log shows the limit in seconds with fractions.
        if (ws_shares_->idle_ms(ws) >= options_.ws_idle_limit.count()) {
            log(QStringLiteral("WebSocket [%1] %2 s ohne Antwort, geschlossen")
                    .arg(client_address(ws->peerAddress()))
                    .arg(options_.ws_idle_limit.count() / 1000.0));
            ws->abort();
            continue;
        }
        ws->ping();
    }
}

void THttpServer::Worker::ws_gone(QWebSocket* ws) {
    // Undoes what accept_websockets added to the three collections; the disconnected handler
    // deletes the socket itself.
    clients_.removeOne(ws);
    ws_state_.remove(ws);
    ws_shares_->remove(ws);
}

void THttpServer::Worker::accept_websockets() {
    while (ws_server_->hasPendingConnections()) {
        QWebSocket* ws = ws_server_->nextPendingConnection();
        const QString peer = client_address(ws->peerAddress());
        const TClientShares::Admission admission = ws_shares_->admit(peer);
        // A refused client is closed and deleted without any event being raised.
        if (!admission.admitted) {
            ws->abort();
            delete ws;
            continue;
        }
        if (admission.replaces) {
            // A stale client of the same address gives way to the new one.
            auto* stale = static_cast<QWebSocket*>(admission.replaces);
            ws_gone(stale);
            stale->abort(); // its disconnected slot reports the close and deletes it
        }
        // Owned by the Worker, so close_all and the Worker's deletion reach it.
        ws->setParent(this);
        // Both a whole message and each frame are capped at ws_max_message.
        ws->setMaxAllowedIncomingMessageSize(quint64(options_.ws_max_message));
        ws->setMaxAllowedIncomingFrameSize(quint64(options_.ws_max_message));
        clients_.append(ws);
        ws_state_.insert(ws, {});
        ws_shares_->add(ws, peer);
        // The ping timer starts with the first client; nothing stops it when the last one leaves.
        if (!ping_->isActive())
            ping_->start();
        connect(ws, &QWebSocket::textMessageReceived, this,
                [this, ws](const QString& text) { ws_message(ws, text); });
        connect(ws, &QWebSocket::binaryMessageReceived, this,
                [this, ws](const QByteArray&) { ws_heard(ws); });
        // Binary messages and pongs only mark the client as heard; only text is handed on.
        connect(ws, &QWebSocket::pong, this, [this, ws](quint64, const QByteArray&) { ws_heard(ws); });
        connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                [this, ws](QAbstractSocket::SocketError error) {
                    // A close by the client is not reported as an error.
                    if (error != QAbstractSocket::RemoteHostClosedError && events_.ws_error)
                        events_.ws_error(ws->errorString());
                });
        connect(ws, &QWebSocket::disconnected, this, [this, ws] {
            ws_gone(ws);
            if (events_.ws_disconnected)
                events_.ws_disconnected(int(ws->closeCode()));
            // deleteLater, since this runs inside the socket's own signal.
            ws->deleteLater();
        });
        if (events_.ws_connected)
            events_.ws_connected(peer);
    }
}

THttpServer::THttpServer(THttpServerOptions options, THttpServerEvents events)
    : options_(std::move(options)), events_(std::move(events)), shared_(std::make_shared<Shared>()) {}

THttpServer::~THttpServer() {
    stop();
}

void THttpServer::start() {
    // A second start while running does nothing.
    if (thread_)
        return;
    auto thread = std::make_unique<QThread>();
    thread->setObjectName(options_.name);
    // The Worker is created here and moved before the thread starts. begin, connected to started,
    // then runs in the new thread and creates the sockets there.
    auto* worker = new Worker(options_, events_, shared_);
    worker->moveToThread(thread.get());
    QObject::connect(thread.get(), &QThread::started, worker, [worker] { worker->begin(); });
    bv_delete_at_thread_end(*thread, worker);
    {
        std::lock_guard lock(mutex_);
        // Published before the thread starts, so post can already queue calls to it.
        worker_ = worker;
    }
    thread->start();
    thread_ = std::move(thread);
}

void THttpServer::stop() {
    if (!thread_)
        return;
    Worker* worker = nullptr;
    {
        std::lock_guard lock(mutex_);
        // Cleared first under the lock, so from here on post, broadcast_text and
        // has_websocket_clients see no worker.
        worker = std::exchange(worker_, nullptr);
    }
    // close_all is invoked before quit is called, while the worker's event loop still runs.
    bv_invoke_blocking(worker, [worker] { worker->close_all(); });
    thread_->quit();
    thread_->wait();
    bv_thread_waited(*thread_);
    thread_.reset();
}

void THttpServer::post(std::function<void()> fn) {
    // The call is queued to the worker's thread and dropped when there is no worker.
    std::lock_guard lock(mutex_);
    if (worker_)
        QMetaObject::invokeMethod(worker_, bv_handed_over(std::move(fn)), Qt::QueuedConnection);
}

void THttpServer::broadcast_text(const QString& text) {
    std::lock_guard lock(mutex_);
    if (worker_)
        worker_->broadcast_text(text);
}

bool THttpServer::has_websocket_clients() const {
    std::lock_guard lock(mutex_);
    return worker_ && worker_->has_websocket_clients();
}

quint16 THttpServer::port() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->port;
}

QHostAddress THttpServer::address() const {
    std::lock_guard lock(shared_->mutex);
    // While not bound, the configured address is reported.
    return shared_->address.isNull() ? options_.address : shared_->address;
}

quint16 THttpServer::wait_listening(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(shared_->mutex);
    // Returns at once if already bound; returns 0 after the timeout or once stopped.
    shared_->changed.wait_for(lock, timeout, [this] { return shared_->port != 0; });
    return shared_->port;
}
