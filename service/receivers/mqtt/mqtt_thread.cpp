/*
 * Runs the MQTT subscriber. The connection check calls check() every ScanIntervalMs, and check()
 * connects only when the client is neither connected nor connecting. The client's signals, wired
 * once in the constructor, write log lines, set the status and pass each message on. stop() hands
 * scan_.finish a callback that deletes the client, and status() treats a deleted client as
 * offline.
 */
#include "service/receivers/mqtt/mqtt_thread.h"

#include "common/mqtt/mqtt_client.h"

TMQTTThread::TMQTTThread(const QString& host, int port, const QString& subscribe, const QString& subscribe2,
                         const QString& subscribe3, int debuglevel, QObject* parent)
    : QObject(parent), FHost(host), FPort(port), Fsubscribe(subscribe), Fsubscribe2(subscribe2),
      Fsubscribe3(subscribe3), Fdebuglevel(debuglevel), client_(std::make_unique<TMqttClient>()),
      scan_(ScanIntervalMs, [this] { check(); }) {
    wire_client();
}

TMQTTThread::~TMQTTThread() {
    log(QStringLiteral("Destroy start"));
    // Stopping here ends the client's network loop before the members it reports into are
    // destroyed.
    stop();
    log(QStringLiteral("Destroy fertig"));
}

TServiceStatus TMQTTThread::status() const {
    // After the stop, client_ is null, so the status is stOFFLINE.
    return client_ && client_->is_connected() ? stONLINE : stOFFLINE;
}

void TMQTTThread::wire_client() {
    TMqttClient* c = client_.get();
    connect(c, &TMqttClient::connected, this, &TMQTTThread::on_connected);
    connect(c, &TMqttClient::connect_failed, this,
            [this](const QString& message) { log(QStringLiteral("EConnect-Exception:") + message); });
    connect(c, &TMqttClient::disconnected, this, &TMQTTThread::on_disconnected);
    connect(c, &TMqttClient::ping_answered, this, [this] { log(QStringLiteral("MQTTClientPing")); });
    connect(c, &TMqttClient::subscribed, this,
            [this](int mid) { log(QStringLiteral("MQTTClientSubscribe %1").arg(mid)); });
    connect(c, &TMqttClient::message_received, this, [this](const QString& topic, const QByteArray& payload) {
        // The payload is read as UTF-8 for both the log line and the signal.
        const QString text = QString::fromUtf8(payload);
        log(QStringLiteral("MQTTClientPublish [%1]=>[%2]").arg(topic, text));
        emit ReceivedData(topic, text);
    });
}

void TMQTTThread::start() {
    scan_.start();
}

void TMQTTThread::stop() {
    // Deleting the client says goodbye to the broker and waits for its network loop to end.
    scan_.finish(
        Fdebuglevel, [this](const QString& text) { log(text); }, [this] { client_.reset(); });
}

void TMQTTThread::check() {
    // scan_.finished() is tested first, so a check that runs after the stop returns before it
    // touches client_.
    if (scan_.finished() || client_->is_connected() || client_->is_connecting())
        return;
    // The offline status is emitted again at each check while the client is down, every 10 s.
    emit StatusChange(stOFFLINE);
    log(QStringLiteral("not connected, try connect..."));
    // No user name or password, whatever the settings hold.
    QString error;
    // A false return is logged here; a failure reported later arrives through connect_failed with
    // the same prefix.
    if (!client_->connect_to_host({.host = FHost, .port = FPort, .keepalive_seconds = keepalive_seconds},
                                  &error))
        log(QStringLiteral("EConnect-Exception:") + error);
}

void TMQTTThread::on_connected() {
    log(QStringLiteral("Connect"));
    emit StatusChange(stONLINE);
    log(QStringLiteral("MQTTClientConnect"));
    emit StatusChange(stONLINE);
    // The subscriptions are made again after each connection, because a clean session keeps none
    // from before.
    for (const QString& filter : {Fsubscribe, Fsubscribe2, Fsubscribe3}) {
        if (filter.isEmpty())
            continue;
        QString error;
        // A failed filter is logged and does not stop the filters after it.
        if (client_->subscribe(filter, 0, &error) < 0)
            log(QStringLiteral("Error:[%1]").arg(error));
    }
}

void TMQTTThread::on_disconnected(int reason) {
    // A connection that was lost, not ended by the stop, names its reason.
    if (reason != 0)
        log(QStringLiteral("Error:[%1]").arg(TMqttClient::reason_text(reason)));
    log(QStringLiteral("MQTTClientDisconnect"));
    emit StatusChange(stOFFLINE);
    log(QStringLiteral("Disconnect"));
    emit StatusChange(stOFFLINE);
}
