#pragma once
// One cloud WebSocket link per API key: wss://<host>:<port>/ with the certificate verified against
// the system store (and BVWINS_CA_FILE), no proxy, the login object after every connection, and
// every text message handed on through `Data`. It lives in the main thread and never holds it:
// the first attempt goes to the primary host; while the link is down a watchdog run every 10 s
// tries the primary, secondary and tertiary host in turn, each attempt up to 10 s, one after the
// other without waiting in the thread. A ping every 30 s; a link that hears nothing for 10 s after
// a ping is aborted and the watchdog reconnects. Binary frames are ignored; a message above 1 MiB
// closes the connection.
//
// The name is the one the service has always used, though the link needs no thread of its own.

#include "service/receivers/cloud/websocket_hosts.h"
#include "service/receivers/websocket_heartbeat.h"

#include <QDateTime>
#include <QObject>
#include <QSslConfiguration>
#include <QTimer>

class QWebSocket;

class TBV_WebSocketThread : public QObject {
    Q_OBJECT
public:
    struct TOptions {
        QString apikey;
        int app_id = 0;
        QString app_name;
        QString app_version;
        int debug_level = 0;
        TWebSocketHosts hosts;
        QString ca_file; // BVWINS_CA_FILE: added to the system store when set
        int heartbeat_ms = 30000;
        int heartbeat_timeout_ms = 10000;
        int watchdog_ms = 10000;
        int attempt_ms = 10000;
    };
    static constexpr qint64 max_message_size = 1024 * 1024;

    explicit TBV_WebSocketThread(TOptions options, QObject* parent = nullptr);
    ~TBV_WebSocketThread() override;

    // The first connection attempt (Execute).
    void start();
    // Ends the link: timers off, connection closed, no event raised afterwards.
    void TerminateThread();

    bool online() const { return online_; }
    const QString& apikey() const { return options_.apikey; }
    // The login object as it is sent.
    static QByteArray login_object(const QString& apikey, const QString& app_version, const QString& app_name,
                                   int app_id);

signals:
    void Logging(const QString& text);
    void Data(const QString& apikey, const QString& data);

private:
    enum class TAttempt { None, Initial, Primary, Secondary, Tertiary };

    void open(size_t host);
    void drop_socket();
    void attempt_failed();
    void connection_lost();
    void watchdog_run();
    void log(const QString& text) { emit Logging(text); }

    TOptions options_;
    QSslConfiguration tls_;
    QWebSocket* socket_ = nullptr;
    TAttempt attempt_ = TAttempt::None;
    bool connected_ = false;
    bool online_ = false;
    bool terminated_ = false;
    QDateTime date_last_read;
    QDateTime date_last_connect;
    QTimer watchdog_;
    QTimer attempt_timer_;
    TWebSocketHeartbeat heartbeat_;
};
