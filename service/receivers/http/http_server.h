#pragma once
// The small HTTP layer of the status page and the HTTP trigger: a QTcpServer in a thread of its
// own that serves every connection in that thread, reads requests with THttpRequestReader and
// answers each with the reply of the server's request handler. With `websocket` set, a request
// that asks for an upgrade is handed, still unread, to a QWebSocketServer in the same thread.
//
// Limits, each logged through `log` when hit: the head and body limits of the reader (431, 413),
// a malformed request (400), a request not complete `request_timeout` after its connection opened
// or after the last reply on it (closed), at most `max_connections` HTTP connections and at most
// `max_per_address` of one client address (a further one is closed at once; refusals are logged
// at most once a second). WebSocket clients count apart: at most `max_websockets`, and at most
// `max_websockets_per_address` of one client address (client_shares.h: a new client from an
// address at its share, or from an address that holds clients while all places are taken, closes
// that address's longest-idle client when it has answered nothing for 30 s, so a reloaded page
// gets the place of its lost view; a client is pinged every `ws_ping_interval`, 20 s, so a live
// page always counts as heard); messages of at most
// `ws_max_message` bytes (a larger one closes the client), and a client from which neither a message nor the
// answer to the server's ping (every `ws_ping_interval`) has come for `ws_idle_limit` is closed. A port that
// cannot be opened is logged with its reason and tried again every `listen_retry`; a failed accept is logged
// once per burst and accepting resumes. Nothing of the server runs in the thread that owns the THttpServer
// object; no socket is touched outside the server's thread.

#include "service/receivers/http/http_request_reader.h"
#include "service/receivers/server_limits/client_shares.h"
#include "service/receivers/server_limits/per_address.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

struct THttpResponse {
    int status = 200;
    QByteArray content_type; // no Content-Type header when empty
    QByteArray body;
};

// A reply of that status without content.
inline THttpResponse http_status_reply(int status) {
    THttpResponse r;
    r.status = status;
    return r;
}

struct THttpServerOptions {
    QHostAddress address = QHostAddress(QHostAddress::Any);
    quint16 port = 0;
    int max_connections = 32;
    int max_per_address = per_address_cap(32);
    THttpLimits limits;
    std::chrono::milliseconds request_timeout{10'000};
    std::chrono::milliseconds listen_retry{20'000};
    bool websocket = false;
    int max_websockets = 16;
    int max_websockets_per_address = per_address_cap(16);
    qint64 ws_max_message = 4 * 1024;
    std::chrono::milliseconds ws_ping_interval{20'000};
    std::chrono::milliseconds ws_idle_limit{10 * 60'000};
    QString name = QStringLiteral("HTTP server"); // names the thread
    TClientClock client_clock;                    // of the WebSocket clients' idle times (empty: steady)
};

// Every event runs in the server's thread.
struct THttpServerEvents {
    // A complete request and the client's address; an exception gives the reply 500.
    std::function<THttpResponse(const THttpRequest&, const QString& peer)> request;
    // The layer's own lines (limits, listening failures).
    std::function<void(const QString&)> log;
    // WebSocket clients (with `websocket` only).
    std::function<void(const QString& peer)> ws_connected;
    std::function<void(int close_code)> ws_disconnected;
    // A client's message cut to its first ws_message_chars characters; at most one a second per
    // client (the others in that second are dropped).
    std::function<void(const QString& text)> ws_message;
    std::function<void(const QString& error)> ws_error;
};

class THttpServer {
public:
    static constexpr qsizetype ws_message_chars = 256;

    THttpServer(THttpServerOptions options, THttpServerEvents events);
    ~THttpServer(); // stops
    THttpServer(const THttpServer&) = delete;
    THttpServer& operator=(const THttpServer&) = delete;

    // Starts the thread, which starts listening (and keeps trying while it cannot).
    void start();
    // Stops listening, closes every connection and ends the thread. Safe to call twice.
    void stop();

    // Runs fn in the server's thread, queued; from any thread. Dropped once the server stops.
    void post(std::function<void()> fn);
    // In the server's thread: sends text as one message to every WebSocket client.
    void broadcast_text(const QString& text);
    // In the server's thread: whether a WebSocket client is connected (a message for none need
    // not be made).
    bool has_websocket_clients() const;

    // The port listened on (the system's choice when the options say 0); 0 while not listening.
    quint16 port() const;
    // The address listened on, as bound; while not listening the address of the options.
    QHostAddress address() const;
    // Waits up to `timeout` until the server listens; the port, or 0.
    quint16 wait_listening(std::chrono::milliseconds timeout) const;

    class Worker;

private:
    THttpServerOptions options_;
    THttpServerEvents events_;
    std::unique_ptr<QThread> thread_;
    mutable std::mutex mutex_; // guards worker_ against a post racing the stop
    Worker* worker_ = nullptr; // lives in thread_, deleted when it ends
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
