#pragma once
// The connection of a telnet client (the decoder clients, networked pager receivers, LARDIS): it
// lives in the thread that creates it (the service's main thread), checks its connection every
// 10 s (the first check at once) and connects with a time-out of 3000 ms, without a limit on
// attempts; once connected it switches TCP keep-alive on. Telnet commands are taken out of the
// received bytes and every option is refused; the data bytes of each read are handed on as one
// block. The events are signals; the owner writes its own lines for them and reports its status.

#include "service/receivers/connection_check.h"
#include "service/receivers/telnet_client/telnet_option_filter.h"

#include <QAbstractSocket>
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

    // The text after "TelnetOnStatus:" for a state of the socket; an empty text writes no line.
    using StateText = QString (*)(QAbstractSocket::SocketState state, const QString& host, quint16 port);
    // The pager receivers' wording: "[Resolving hostname <host>.]", "[Connecting to <host>.]",
    // "[Connected.]", "[Disconnecting.]", "[Disconnected.]".
    static QString receiver_state_text(QAbstractSocket::SocketState state, const QString& host, quint16 port);

    TTelnetClient(QString host, quint16 port, QObject* parent = nullptr,
                  StateText state_text = &receiver_state_text);
    ~TTelnetClient() override;

    // Begins the checks: the first one runs at once. Nothing once stopped.
    void start();
    // Ends the checks once, between "DoTerminate start" and "DoTerminate fertig" (from debug level
    // 1 on); an open connection is closed.
    void stop(int debuglevel = 0, const TConnectionCheck::LogFn& log = {});
    bool stopped() const { return scan_.finished(); }
    bool connected() const;
    // Sends data bytes as telnet sends them (each byte 255 doubled); false when they cannot be sent.
    bool send(const QByteArray& data);

signals:
    // "not connected, try connect...", "TelnetOnStatus:" with the state's text, and
    // "Exception (STOP):" with the reason of a check that failed: the owner routes them to its log.
    void logLine(const QString& text);
    // A check found the connection up.
    void checkedConnected();
    // A check begins to connect (after its line).
    void connecting();
    // The connect failed or timed out.
    void connectFailed();
    // The connection is up (keep-alive on, the telnet layer starts afresh).
    void opened();
    // The connection closed; what was still buffered has been handed on before.
    void closed();
    // The data bytes of one read (telnet commands taken out).
    void dataReceived(const QByteArray& data);

private:
    void check();
    void close();
    void on_connected();
    void on_connect_failed();
    void on_ready_read();
    void on_state_changed(QAbstractSocket::SocketState state);

    QString host_;
    quint16 port_;
    StateText state_text_;
    QTcpSocket* socket_;
    TConnectionCheck scan_;
    QTimer connect_timer_;
    TTelnetOptionFilter telnet_;
    bool connecting_ = false;
};
