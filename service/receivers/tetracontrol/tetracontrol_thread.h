#pragma once
// The TetraControl client: the radio control program publishes what its radios receive as JSON
// text messages on a WebSocket ("ws://<host>:<port>/live.json"). The client keeps that connection
// and hands every text message, unchanged, to the TetraControl data event (tetracontrol_format.h),
// whose lines go to the service log before its telegram is emitted. Binary messages are ignored;
// a message above 1 MiB ends the connection.
//
// It lives in the thread that creates it (the service's main thread), where its events run, one
// message at a time. Every 10 s (the first time at once) it checks the connection; while there is
// none it reports stOFFLINE and connects, with a time-out of 3000 ms and no limit on attempts. A
// token that is not empty goes with the handshake as "Authorization: Bearer <token>".
//
// A host that vanishes without closing is noticed as the cloud link notices it
// (websocket_heartbeat.h): a ping every 30 s; when nothing has come 10 s after a ping, the link
// logs "Error:[keine Antwort auf den Ping]" and "Disconnect", reports stOFFLINE, drops the
// connection and connects again at once.
//
// Signals: LoggingData (a line without the source prefix), StatusChange and Telegram.

#include "common/constants/service_status.h"
#include "service/core/receiver.h"
#include "service/core/telegrams/radio_telegram.h"
#include "service/receivers/connection_check.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QWebSocket;
class TWebSocketHeartbeat;
class TPipelineContext;

class TTetraControlThread : public QObject, public TReceiver {
    Q_OBJECT
public:
    // The log level is the context's debug level at creation.
    TTetraControlThread(TPipelineContext& context, const QString& host, int port, const QString& token,
                        TRadioStatusRules rules, QObject* parent = nullptr);
    ~TTetraControlThread() override;

    static constexpr int ScanIntervalMs = 10000;
    static constexpr int ConnectTimeoutMs = 3000;
    static constexpr qint64 MaxMessageBytes = 1024 * 1024;
    static constexpr int PingIntervalMs = 30000;
    static constexpr int PingDeadlineMs = 10000;

    // Set before start(): how often the link pings and how long it waits for an answer.
    int ping_interval_ms = PingIntervalMs;
    int ping_deadline_ms = PingDeadlineMs;

    // --- TReceiver: "TetraControlThread" ---
    QString name() const override { return QStringLiteral("TetraControlThread"); }
    void start() override;
    void stop() override;
    TServiceStatus status() const override { return connected_ ? stONLINE : stOFFLINE; }

    // "ws://<host>:<port>/live.json"
    QString url() const;

signals:
    void LoggingData(const QString& text);
    void StatusChange(TServiceStatus status);
    void Telegram(const TRadioTelegram& telegram);

private:
    void log(const QString& text) { emit LoggingData(text); }
    void check();
    void connect_failed(const QString& message);
    void message(const QString& text);
    // The peer has answered nothing since the deadline passed.
    void peer_silent();

    TPipelineContext& context_;
    const QString FHost;
    const int FPort;
    const QString FToken;
    const int Fdebuglevel;
    const TRadioStatusRules rules_;
    QWebSocket* socket_;
    TConnectionCheck scan_;
    QTimer connect_timer_;
    TWebSocketHeartbeat* heartbeat_ = nullptr; // made by start() with the ping settings
    bool connecting_ = false;
    bool connected_ = false;
};
