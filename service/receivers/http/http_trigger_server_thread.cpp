/*
 * Runs a THttpServer without WebSocket that treats each request path as a trigger:
 * http_trigger_tokens takes tokens from the path, each is handed to the received callback, and the
 * reply is 200 unless a callback returned false or threw, which gives 500. status and port report
 * listening from the server's port.
 */
#include "service/receivers/http/http_trigger_server_thread.h"

#include "service/receivers/http/http_server.h"
#include "service/receivers/http/http_trigger_tokens.h"

#include <exception>

THTTPTriggerServerThread::THTTPTriggerServerThread(quint16 port, int debuglevel, LogFn LoggingData,
                                                   ReceivedFn ReceivedData, QHostAddress address)
    : debuglevel_(debuglevel), log_(std::move(LoggingData)), received_(std::move(ReceivedData)) {
    THttpServerOptions options;
    options.address = address;
    options.port = port;
    options.name = QStringLiteral("HTTPTriggerServerThread");
    THttpServerEvents events;
    events.request = [this](const THttpRequest& r, const QString& peer) { return request(r, peer); };
    events.log = [this](const QString& text) { log(text); };
    server_ = std::make_unique<THttpServer>(std::move(options), std::move(events));
}

THTTPTriggerServerThread::~THTTPTriggerServerThread() {
    stop();
}

void THTTPTriggerServerThread::start() {
    server_->start();
}

void THTTPTriggerServerThread::stop() {
    server_->stop();
}

TServiceStatus THTTPTriggerServerThread::status() const {
    return server_->port() != 0 ? stONLINE : stOFFLINE;
}

quint16 THTTPTriggerServerThread::port() const {
    return server_->port();
}

void THTTPTriggerServerThread::log(const QString& text) const {
    if (log_)
        log_(text);
}

THttpResponse THTTPTriggerServerThread::request(const THttpRequest& request, const QString& peer) {
    const QByteArray path = request.path();
    if (debuglevel_ > 2)
        log(QStringLiteral("CommandGet:[%1] von [%2]").arg(QString::fromLatin1(path), peer));
    // Tokens A and B, where A returns false and B true, give 500; without a callback or with no
    // tokens the reply is 200.
    bool failed = false;
    for (const QString& token : http_trigger_tokens(path)) {
        if (debuglevel_ > 2)
            log(QStringLiteral("CommandGet regex:[%1]").arg(token));
        if (!received_)
            continue;
        try {
            // received_ is called before failed is read, so a failure so far never makes the
            // short-circuit skip a later token.
            failed = !received_(token) || failed;
        } catch (const std::exception& e) {
            log(QStringLiteral("!!! httptriggerserver_dataevent [%1]").arg(QString::fromUtf8(e.what())));
            failed = true;
        } catch (...) {
            // Any other exception counts as a failure but is not logged, since it carries no
            // message to log.
            failed = true;
        }
    }
    return http_status_reply(failed ? 500 : 200);
}
