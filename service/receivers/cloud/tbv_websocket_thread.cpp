/*
 * Runs one link as a small state machine over attempt_, connected_ and terminated_. start() opens
 * host 0; each open() first drops the previous socket, then builds a new one with tls_ and the
 * size limits and arms attempt_timer_. A failed attempt steps to the next host, and after the last
 * one the single-shot watchdog is armed. A lost connection also arms the watchdog, and its run
 * starts over at host 0. Every socket slot ignores a socket that is no longer socket_, and once
 * terminated_ is set no new attempt is made.
 */
#include "service/receivers/cloud/tbv_websocket_thread.h"

#include "common/text/log_safe.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>

TBV_WebSocketThread::TBV_WebSocketThread(TOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)),
      heartbeat_(options_.heartbeat_ms, options_.heartbeat_timeout_ms, [this] {
          // A ping left unanswered is handled like a dropped connection, so the watchdog takes
          // over the reconnect.
          log(QStringLiteral("Error: keine Antwort auf den Ping"));
          connection_lost();
      }) {
    // The system store plus the CA file; a certificate that does not verify is never accepted.
    QList<QSslCertificate> cas = QSslConfiguration::systemCaCertificates();
    // Without a CA file only the system store is used; a path that yields no certificate adds
    // nothing.
    if (!options_.ca_file.isEmpty())
        cas += QSslCertificate::fromPath(options_.ca_file, QSsl::Pem);
    tls_ = QSslConfiguration::defaultConfiguration();
    tls_.setCaCertificates(cas);
    tls_.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // A peer that offers nothing newer than TLS 1.2 fails the handshake.
    tls_.setProtocol(QSsl::TlsV1_3OrLater);

    // Neither timer repeats: attempt_failed, connection_lost and open() each start them again.
    for (QTimer* t : {&watchdog_, &attempt_timer_})
        t->setSingleShot(true);
    watchdog_.setInterval(options_.watchdog_ms);
    attempt_timer_.setInterval(options_.attempt_ms);
    connect(&watchdog_, &QTimer::timeout, this, &TBV_WebSocketThread::watchdog_run);
    connect(&attempt_timer_, &QTimer::timeout, this, [this] {
        log(QStringLiteral("Error: Zeitüberschreitung beim Verbindungsaufbau"));
        attempt_failed();
    });
    log(QStringLiteral("start"));
}

// Setting terminated_ first means no code path that checks it can start another attempt while the
// object goes.
TBV_WebSocketThread::~TBV_WebSocketThread() {
    terminated_ = true;
    drop_socket();
}

// Only apikey is always present. For example, apikey "k" with app_id 0 and empty name and version
// gives {"apikey":"k"}.
QByteArray TBV_WebSocketThread::login_object(const QString& apikey, const QString& app_version,
                                             const QString& app_name, int app_id) {
    QJsonObject login{{QStringLiteral("apikey"), apikey}};
    if (!app_version.isEmpty())
        login.insert(QStringLiteral("app_version"), app_version);
    if (!app_name.isEmpty())
        login.insert(QStringLiteral("app_name"), app_name);
    if (app_id > 0)
        login.insert(QStringLiteral("app_id"), app_id);
    return QJsonDocument(login).toJson(QJsonDocument::Compact);
}

void TBV_WebSocketThread::start() {
    if (options_.debug_level > 15)
        log(QStringLiteral("Execute"));
    date_last_read = QDateTime();
    date_last_connect = QDateTime();
    // Initial is not Primary, so a failed first attempt does not fall through to hosts 1 and 2; it
    // goes to the watchdog, whose run begins with Primary.
    attempt_ = TAttempt::Initial;
    open(0);
}

void TBV_WebSocketThread::TerminateThread() {
    if (terminated_)
        return;
    if (options_.debug_level > 2)
        log(QStringLiteral("DoTerminate"));
    terminated_ = true;
    for (QTimer* t : {&watchdog_, &attempt_timer_})
        t->stop();
    heartbeat_.stop();
    log(QStringLiteral("close_socket"));
    // No event of this link reaches the service any more.
    disconnect(this, &TBV_WebSocketThread::Data, nullptr, nullptr);
    drop_socket();
    online_ = false;
    connected_ = false;
    attempt_ = TAttempt::None;
}

// The host index must be 0, 1 or 2, since hosts.at() throws beyond the three entries. Dropping
// first keeps at most one socket alive.
void TBV_WebSocketThread::open(size_t host) {
    drop_socket();
    date_last_connect = QDateTime::currentDateTime();
    const TWebSocketHost& h = options_.hosts.at(host);
    auto* s = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket_ = s;
    s->setProxy(QNetworkProxy::NoProxy);
    s->setSslConfiguration(tls_);
    // A message over the limit ends the connection with CloseCodeTooMuchData, which the
    // disconnected slot logs.
    s->setMaxAllowedIncomingMessageSize(quint64(max_message_size));
    s->setMaxAllowedIncomingFrameSize(quint64(max_message_size));

    connect(s, &QWebSocket::connected, this, [this, s] {
        if (s != socket_)
            return;
        attempt_timer_.stop();
        watchdog_.stop();
        attempt_ = TAttempt::None;
        connected_ = true;
        log(QStringLiteral("Connect"));
        online_ = true;
        s->sendTextMessage(QString::fromUtf8(
            login_object(options_.apikey, options_.app_version, options_.app_name, options_.app_id)));
        heartbeat_.watch(*s);
    });
    connect(s, &QWebSocket::disconnected, this, [this, s] {
        if (s != socket_)
            return;
        if (s->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
            log(QStringLiteral("Error: Nachricht größer als %1 Bytes, Verbindung geschlossen")
                    .arg(max_message_size));
        // A drop after connecting is a lost link, and a drop while connecting is a failed attempt.
        // Both calls drop the socket, so a second signal from the same socket fails the s !=
        // socket_ check.
        if (connected_)
            connection_lost();
        else if (attempt_ != TAttempt::None)
            attempt_failed();
    });
    connect(s, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, s] {
        if (s != socket_)
            return;
        log(QStringLiteral("Error:") + log_safe(s->errorString()));
        // On a connected link an error only logs; the link is given up through disconnected or the
        // heartbeat.
        if (!connected_ && attempt_ != TAttempt::None)
            attempt_failed();
    });
    // Nothing here ignores these errors, so an unverified certificate ends the handshake and the
    // attempt fails through error or disconnected.
    connect(s, &QWebSocket::sslErrors, this, [this, s](const QList<QSslError>& errors) {
        if (s != socket_)
            return;
        QStringList texts;
        for (const QSslError& e : errors)
            texts << e.errorString();
        log(QStringLiteral("Error:") + log_safe(texts.join(QStringLiteral("; "))));
    });
    connect(s, &QWebSocket::textFrameReceived, this, [this, s](const QString&, bool last) {
        if (s == socket_ && !last)
            log(QStringLiteral("Fragmented"));
    });
    connect(s, &QWebSocket::textMessageReceived, this, [this, s](const QString& text) {
        if (s != socket_)
            return;
        online_ = true;
        date_last_read = QDateTime::currentDateTime();
        emit Data(options_.apikey, text);
    });
    // Binary frames raise nothing; like a pong they show that the peer is alive (heartbeat_).
    attempt_timer_.start();
    // An IPv6 literal gets brackets: host "::1" with port 8001 gives "[::1]:8001", and "host1"
    // gives "host1:8001".
    const QString authority =
        QStringLiteral("%1:%2").arg(h.host.contains(u':') ? u'[' + h.host + u']' : h.host).arg(h.port);
    // Qt does not show the handshake's reply: the request as the link makes it.
    if (options_.debug_level > 4)
        log(QStringLiteral("Handshake:[GET / HTTP/1.1][Host: %1][Upgrade: websocket][Connection: Upgrade]"
                           "[Sec-WebSocket-Version: 13]")
                .arg(log_safe(authority)));
    s->open(QUrl(QStringLiteral("wss://%1/").arg(authority)));
}

// The socket goes without raising anything more.
void TBV_WebSocketThread::drop_socket() {
    heartbeat_.stop();
    QWebSocket* s = socket_;
    socket_ = nullptr;
    if (!s)
        return;
    // Disconnecting before abort() keeps the abort's own disconnected signal away from the slots.
    // deleteLater is used because this may run inside one of s's own slots.
    s->disconnect(this);
    s->abort();
    s->deleteLater();
}

void TBV_WebSocketThread::attempt_failed() {
    const TAttempt failed = attempt_;
    attempt_timer_.stop();
    drop_socket();
    if (terminated_)
        return;
    // With the defaults a watchdog round tries hosts 0, 1 and 2 for up to 10 s each, then waits 10
    // s before trying host 0 again.
    switch (failed) {
    case TAttempt::Primary:
        attempt_ = TAttempt::Secondary;
        log(QStringLiteral("WatchDog => Secondary"));
        open(1);
        return;
    case TAttempt::Secondary:
        attempt_ = TAttempt::Tertiary;
        log(QStringLiteral("WatchDog => Tertiary"));
        open(2);
        return;
    default:
        attempt_ = TAttempt::None;
        watchdog_.start();
        return;
    }
}

void TBV_WebSocketThread::connection_lost() {
    connected_ = false;
    online_ = false;
    log(QStringLiteral("Disconnect"));
    drop_socket();
    if (!terminated_)
        watchdog_.start();
}

void TBV_WebSocketThread::watchdog_run() {
    // Skipped while connected or while an attempt is still running, so a run never interrupts an
    // attempt.
    if (terminated_ || connected_ || attempt_ != TAttempt::None)
        return;
    attempt_ = TAttempt::Primary;
    log(QStringLiteral("WatchDog => Primary"));
    open(0);
}
