#pragma once

#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

// The link to the alarm service's IPC port on 127.0.0.1: connects without blocking (giving up after
// 100 ms), announces itself on every connection with a status request, reconnects every 2000 ms
// while [ipc] aktiv and the connection is gone, and sends test SMS requests. It never reads the
// service's replies: whatever arrives is dropped. Failures go to the administration log only, at
// the debug levels that ask for them.
class TIpcClient : public QObject {
    Q_OBJECT
public:
    TIpcClient(quint16 port, bool aktiv, int debug_level, QObject* parent = nullptr);
    ~TIpcClient() override;

    // With [ipc] aktiv: connects once and starts the reconnect timer; otherwise does nothing.
    void start();
    bool isConnected() const;

    // Writes {"actions":[{"action":"send_sms","dnr":…,"text":…}]} and CR LF: the number trimmed at
    // both ends, the text's lines joined by LF inside the JSON string. True only when the line
    // was written; false while not connected.
    bool send_sms(const QString& dnr, const QString& text);

    // Connects when not connected or connecting.
    void ipc_connect();

    QTimer* tmr_IPC = nullptr;

private:
    void tmr_IPCTimer();
    void IPCClientConnected();
    void IPCClientDisconnected();
    // Writes one JSON line; false (with reason) when it could not be written whole.
    bool write_line(const QByteArray& json, QString& reason);

    QTcpSocket* socket_ = nullptr;
    QTimer* connect_timeout_ = nullptr;
    quint16 port_;
    bool aktiv_;
    int debug_level_;
};
