/*
 * Serves the status page through a THttpServer with WebSockets enabled: the constructor wires the
 * server's request, log and WebSocket events to the page, and each state change from another
 * thread is posted to the server's thread, which updates state_ and pushes fresh HTML to connected
 * clients. Web-log notifications are merged by table_push_pending_, so at most one table push
 * waits in the queue. Requests are answered from the same state_ and a snapshot of the web-log
 * list. THTTPServerThread only forwards start and stop to the shared page and reports online while
 * it listens.
 */
#include "service/receivers/http/http_server_thread.h"

#include "common/text/log_safe.h"
#include "service/core/weblog/weblog_list.h"
#include "service/receivers/http/http_server.h"

#include <QFile>

namespace {

// Reads the icon from the Qt resource on each request; if the resource cannot be opened the array
// is empty, which request() logs and still sends with 200.
QByteArray favicon() {
    QFile file(QStringLiteral(":/bvwins/favicon.ico"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TStatusPage::TStatusPage(quint16 port, const TWebLogList& list, int debuglevel, LogFn LoggingData,
                         QHostAddress address, TClientClock client_clock)
    : list_(list), debuglevel_(debuglevel), log_(std::move(LoggingData)) {
    THttpServerOptions options;
    options.address = address;
    options.client_clock = std::move(client_clock);
    options.port = port;
    options.websocket = true;
    options.name = QStringLiteral("HTTPServerThread");
    THttpServerEvents events;
    // The lambdas capture this; the destructor stops the server before the members are destroyed.
    events.request = [this](const THttpRequest& r, const QString& peer) { return request(r, peer); };
    events.log = [this](const QString& text) { log(text); };
    events.ws_connected = [this](const QString& peer) { log(QStringLiteral("Connect:[%1]").arg(peer)); };
    events.ws_disconnected = [this](int code) { log(QStringLiteral("Disconnect:[%1]").arg(code)); };
    events.ws_message = [this](const QString& text) {
        // Client text passes through log_safe before it is logged; peers and error texts are
        // logged as they come.
        log(QStringLiteral("Message:[%1]").arg(log_safe(text)));
    };
    events.ws_error = [this](const QString& text) { log(QStringLiteral("Error:[%1]").arg(text)); };
    server_ = std::make_unique<THttpServer>(std::move(options), std::move(events));
}

TStatusPage::~TStatusPage() {
    stop();
}

// The flag is cleared once the server takes posts again: cleared before, a notification in
// between would set it for a post that is dropped and so hold back every later push.
void TStatusPage::start() {
    server_->start();
    table_push_pending_.store(false); // a push the last stop dropped
}

void TStatusPage::stop() {
    server_->stop();
}

// Listening is judged by the port, which THttpServer reports as 0 while not listening, including
// while it keeps retrying a port it cannot open.
bool TStatusPage::listening() const {
    return server_->port() != 0;
}

quint16 TStatusPage::port() const {
    return server_->port();
}

QHostAddress TStatusPage::address() const {
    return server_->address();
}

void TStatusPage::log(const QString& text) const {
    if (log_)
        log_(text);
}

void TStatusPage::set_flag(TPageEntry entry, bool shown) {
    // The lambda runs in the server's thread, the one that touches state_; a change posted while
    // the server is stopped is dropped and never stored.
    server_->post([this, entry, shown] {
        state_.shown(entry) = shown;
        push_services();
    });
}

void TStatusPage::service_status_change(TPageEntry entry, TServiceStatus status) {
    server_->post([this, entry, status] {
        state_.state(entry) = status;
        push_services();
    });
}

void TStatusPage::service_gsm_modem_status_change(TServiceStatus status, TGSMQualityStatus quality) {
    server_->post([this, status, quality] {
        state_.state(TPageEntry::gsm_modem) = status;
        state_.gsm_quality = quality;
        push_services();
    });
}

// Entries added while a push waits are in the table it makes.
void TStatusPage::weblog_change() {
    // Three notifications before the server's thread runs: the first sets the flag and posts, the
    // next two see true and return, and the one push reads the snapshot then, so it holds all
    // three entries.
    if (table_push_pending_.exchange(true))
        return;
    server_->post([this] {
        // Cleared before the snapshot is taken, so a notification arriving during the push posts
        // another push instead of being lost.
        table_push_pending_.store(false);
        push_table();
    });
}

std::function<void(TServiceStatus)> TStatusPage::status_handler(TPageEntry entry) {
    // A weak_ptr keeps the handler from holding the page alive; once the page is gone the lock
    // fails and the status is dropped. Without a shared_ptr owner weak_from_this is empty and the
    // handler never acts.
    return [page = weak_from_this(), entry](TServiceStatus status) {
        if (const auto p = page.lock())
            p->service_status_change(entry, status);
    };
}

void TStatusPage::push_services() {
    // No HTML is built when nobody would receive it; a page loaded later gets the current state
    // from request().
    if (!server_->has_websocket_clients())
        return;
    server_->broadcast_text(QString::fromUtf8(push_message("div_services", services_html(state_))));
}

void TStatusPage::push_table() {
    if (!server_->has_websocket_clients())
        return;
    server_->broadcast_text(QString::fromUtf8(push_message("div_table", table_html(list_.snapshot()))));
}

// Only "/" and "/favicon.ico", compared without the query and with regard to case, by GET or
// HEAD; another path gets 404, another method 405.
THttpResponse TStatusPage::request(const THttpRequest& request, const QString&) {
    const QByteArray path = request.path();
    if (debuglevel_ > 2)
        log(QStringLiteral("CommandGet:[%1]").arg(QString::fromLatin1(path)));
    const bool page = path == "/";
    if (!page && path != "/favicon.ico")
        return http_status_reply(404);
    // The path is checked first, so a POST to an unknown path gets 404, not 405.
    if (request.method != "GET" && request.method != "HEAD")
        return http_status_reply(405);
    if (!page) {
        const QByteArray icon = favicon();
        if (icon.isEmpty())
            log(QStringLiteral("!! create_icon:[%1]").arg(QStringLiteral("kein Symbol")));
        return THttpResponse{200, "image/x-icon", icon};
    }
    // state_ is read directly here because requests run in the server's thread, like the posted
    // updates.
    const QString html = create_html(state_, list_.snapshot(), refresh_value(request.query()),
                                     websocket_address(request.header("Host")), debuglevel_);
    return THttpResponse{200, "text/html; charset=utf-8", html.toUtf8()};
}

void THTTPServerThread::start() {
    page_->start();
}

void THTTPServerThread::stop() {
    page_->stop();
}

TServiceStatus THTTPServerThread::status() const {
    return page_->listening() ? stONLINE : stOFFLINE;
}
