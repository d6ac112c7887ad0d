#pragma once
// The connection of a telnet client that only receives (networked pager receivers, LARDIS): it
// lives in the thread that creates it (the service's main thread), checks its connection every
// 10 s (the first check at once) and connects with a time-out of 3000 ms, without a limit on
// attempts. Telnet commands are taken out of the received bytes and every option is refused
// (the decoder clients' option filter); the data bytes of each read are handed on as one block.

#include "service/receivers/connection_check.h"
#include "service/receivers/decoders/telnet_option_filter.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

class TTelnetClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kScanIntervalMs = 10000;
    static constexpr int kConnectTimeoutMs = 3000;

    TTelnetClient(QString host, quint16 port, QObject* parent = nullptr);
    ~TTelnetClient() override;

    // Begins the checks: the first one runs at once.
    void start();
    // Ends the checks once, between "DoTerminate start" and "DoTerminate fertig" (from debug level
    // 1 on); an open connection is closed.
    void stop(int debuglevel, const TConnectionCheck::LogFn& log);
    bool connected() const;

signals:
    // "TelnetOnConnected", "TelnetOnDisconnected", "TelnetOnStatus:[...]" and
    // "not connected, try connect...": the owner routes them to its log.
    void logLine(const QString& text);
    // A check found the connection up.
    void checkedConnected();
    // A check begins to connect.
    void connecting();
    // The connect failed or timed out.
    void connectFailed();
    // The data bytes of one read (telnet commands taken out).
    void dataReceived(const QByteArray& data);

private:
    void check();
    void close();
    void on_connected();
    void on_connect_failed();
    void on_ready_read();
    void on_state_changed(int state);

    QString host_;
    quint16 port_;
    QTcpSocket* socket_;
    TConnectionCheck scan_;
    QTimer connect_timer_;
    TTelnetOptionFilter telnet_;
    bool connecting_ = false;
};
