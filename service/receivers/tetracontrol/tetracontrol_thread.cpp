/*
 * Keeps a WebSocket connection to TetraControl. scan_ calls check(), which opens the socket only
 * when it is neither connecting nor connected, with a single-shot time-out guarding the attempt.
 * The socket signals and the heartbeat's silence callback keep connected_ and the reported status
 * in step. Each text message goes through tetracontrol_dataevent and is emitted as Telegram when
 * log_radio_result accepts it. connecting_ decides whether a socket error counts as a failed
 * connect.
 */
#include "service/receivers/tetracontrol/tetracontrol_thread.h"

#include "service/core/pipeline_context.h"
#include "service/receivers/tetracontrol/tetracontrol_format.h"
#include "service/receivers/websocket_heartbeat.h"

#include <QNetworkRequest>
#include <QWebSocket>

TTetraControlThread::TTetraControlThread(TPipelineContext& context, const QString& host, int port,
                                         const QString& token, TRadioStatusRules rules, QObject* parent)
    : QObject(parent), context_(context), FHost(host), FPort(port), FToken(token),
      Fdebuglevel(context.debug_level()), rules_(std::move(rules)),
      socket_(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this)),
      scan_(ScanIntervalMs, [this] { check(); }) {
    // Both the message limit and the frame limit are 1 MiB.
    socket_->setMaxAllowedIncomingMessageSize(MaxMessageBytes);
    socket_->setMaxAllowedIncomingFrameSize(MaxMessageBytes);
    connect_timer_.setSingleShot(true);
    connect_timer_.setInterval(ConnectTimeoutMs);
    connect(&connect_timer_, &QTimer::timeout, this, [this] {
        connect_failed(QStringLiteral("Zeitüberschreitung nach %1 ms").arg(ConnectTimeoutMs));
    });
    connect(socket_, &QWebSocket::connected, this, [this] {
        connect_timer_.stop();
        connecting_ = false;
        connected_ = true;
        log(QStringLiteral("Connect"));
        if (Fdebuglevel >= 3)
            log(QStringLiteral("Handshake:[%1 %2]")
                    .arg(socket_->requestUrl().toString(), QStringLiteral("verbunden")));
        if (heartbeat_)
            heartbeat_->watch(*socket_);
        emit StatusChange(stONLINE);
    });
    connect(socket_, &QWebSocket::disconnected, this, [this] {
        // When peer_silent or a failed connect has already cleared connected_, this does nothing,
        // so stOFFLINE is not reported twice.
        if (!connected_)
            return;
        if (heartbeat_)
            heartbeat_->stop();
        connected_ = false;
        log(QStringLiteral("Disconnect"));
        emit StatusChange(stOFFLINE);
    });
    connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) {
                // An error during an attempt ends the attempt; an error at any other time is only
                // logged.
                if (connecting_)
                    connect_failed(socket_->errorString());
                else
                    log(QStringLiteral("Error:[%1]").arg(socket_->errorString()));
            });
    connect(socket_, &QWebSocket::textMessageReceived, this, &TTetraControlThread::message);
}

TTetraControlThread::~TTetraControlThread() {
    log(QStringLiteral("Destroy start"));
    stop();
    log(QStringLiteral("Destroy fertig"));
}

QString TTetraControlThread::url() const {
    return QStringLiteral("ws://%1:%2/live.json").arg(FHost, QString::number(FPort));
}

void TTetraControlThread::start() {
    // The heartbeat is created on the first start() only. Ping settings changed after that are not
    // used.
    if (!heartbeat_)
        heartbeat_ = new TWebSocketHeartbeat(
            ping_interval_ms, ping_deadline_ms, [this] { peer_silent(); }, this);
    scan_.start();
}

void TTetraControlThread::stop() {
    scan_.finish(
        Fdebuglevel, [this](const QString& text) { log(text); },
        [this] {
            // connecting_ is cleared before abort(), so an error signalled during the abort is
            // only logged and does not reach connect_failed.
            connect_timer_.stop();
            if (heartbeat_)
                heartbeat_->stop();
            connecting_ = false;
            socket_->abort();
        });
}

void TTetraControlThread::check() {
    if (scan_.finished() || connecting_ || connected_)
        return;
    emit StatusChange(stOFFLINE);
    log(QStringLiteral("not connected, try connect..."));
    QNetworkRequest request{QUrl(url())};
    // For example, the token "abc" is sent as "Authorization: Bearer abc".
    if (!FToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + FToken.toUtf8());
    // The flag is set before open(), so errors raised by the open count as a failed connect.
    connecting_ = true;
    connect_timer_.start();
    socket_->open(request);
}

void TTetraControlThread::connect_failed(const QString& message) {
    // The time-out and the error signal can both arrive for one attempt; only the first one acts.
    if (!connecting_)
        return;
    connecting_ = false;
    connect_timer_.stop();
    log(QStringLiteral("EConnect-Exception:") + message);
    socket_->abort();
}

void TTetraControlThread::message(const QString& text) {
    // Uses the context's current debug level, whereas Fdebuglevel was fixed at creation.
    const TRadioResult r = tetracontrol_dataevent(text, context_.debug_level(), rules_);
    if (log_radio_result(context_, r))
        emit Telegram(r.telegram);
}

void TTetraControlThread::peer_silent() {
    if (!connected_)
        return;
    log(QStringLiteral("Error:[keine Antwort auf den Ping]"));
    // connected_ is cleared before abort(), so the disconnected handler returns early and
    // stOFFLINE is emitted once.
    connected_ = false;
    log(QStringLiteral("Disconnect"));
    emit StatusChange(stOFFLINE);
    socket_->abort();
    // The next attempt at once, not at the next check.
    QMetaObject::invokeMethod(this, &TTetraControlThread::check, Qt::QueuedConnection);
}
