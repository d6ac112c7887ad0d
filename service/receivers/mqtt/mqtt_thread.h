#pragma once
// The MQTT subscriber: keeps the connection to the broker (MQTT 3.1.1 over plain TCP, a random
// client id, clean session, keep-alive 60 s, never a user name or password), subscribes after
// every accepted connection to each non-empty topic filter in its order at QoS 0, and hands the
// topic and payload (UTF-8 text) of every received message on as ReceivedData.
//
// It lives in the thread that creates it (the service's main thread): the client library's
// network loop runs in a thread of its own and hands every event into this one, where the
// messages are handed on one at a time. Every 10 s (the first time at once) it checks the
// connection; while there is none it reports stOFFLINE and connects, with no limit on attempts.
//
// Signals: LoggingData (a line without the source prefix), StatusChange and ReceivedData.

#include "common/constants/service_status.h"
#include "service/core/receiver.h"
#include "service/receivers/connection_check.h"

#include <QObject>
#include <QString>
#include <memory>

class TMqttClient;

class TMQTTThread : public QObject, public TReceiver {
    Q_OBJECT
public:
    TMQTTThread(const QString& host, int port, const QString& subscribe, const QString& subscribe2,
                const QString& subscribe3, int debuglevel, QObject* parent = nullptr);
    ~TMQTTThread() override;

    static constexpr int ScanIntervalMs = 10000;
    // The keep-alive of the next connection (the broker's ping is answered within it); set before
    // the start. The library takes 5 s at least.
    int keepalive_seconds = 60;

    // --- TReceiver: "MQTTThread" ---
    QString name() const override { return QStringLiteral("MQTTThread"); }
    void start() override;
    // Ends the connection cleanly (DISCONNECT to the broker) and the client's network loop.
    void stop() override;
    TServiceStatus status() const override;

signals:
    void LoggingData(const QString& text);
    void StatusChange(TServiceStatus status);
    void ReceivedData(const QString& topic, const QString& text);

private:
    void log(const QString& text) { emit LoggingData(text); }
    void check();
    void wire_client();
    void on_connected();
    void on_disconnected(int reason);

    const QString FHost;
    const int FPort;
    const QString Fsubscribe;
    const QString Fsubscribe2;
    const QString Fsubscribe3;
    const int Fdebuglevel;
    std::unique_ptr<TMqttClient> client_;
    TConnectionCheck scan_;
};
