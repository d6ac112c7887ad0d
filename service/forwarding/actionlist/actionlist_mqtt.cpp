/*
 * Publishes one MQTT message per call on a client created for that call. Control runs through
 * signals: connect_to_host, then on connected a QoS 0 publish and a 10 s timer, then on the
 * matching published signal or on the timer a disconnect, and on disconnected or connect_failed
 * the client is deleted later. The message id is shared between the connected and published
 * handlers through a shared pointer, and the timer, a child of the client, is deleted with it.
 */
#include "service/forwarding/actionlist/actionlist_mqtt.h"
#include "common/mqtt/mqtt_client.h"

#include <QTimer>

namespace {

constexpr int kConnectTimeoutMs = 3000;
constexpr int kPublishTimeoutMs = 10000;

} // namespace

void TActionMqttPublisher::publish(const QString& jobid, const QString& host, int port, const QString& topic,
                                   const QString& value) {
    auto* client = new TMqttClient(this);
    auto* publish_wait = new QTimer(client);
    publish_wait->setSingleShot(true);
    const auto fail = [this, jobid](const QString& message) {
        log_(QStringLiteral("mqtt jobid:[%1] Fehler:[%2]").arg(jobid, message));
    };
    const auto done = [this, client, publish_wait] {
        // The timer is only active between a successful publish and its end, so done acts once and
        // does nothing after the timeout has already disconnected.
        if (!publish_wait->isActive())
            return;
        publish_wait->stop();
        log_(QStringLiteral("MQTTClientConnect PublishAndWait done"));
        client->disconnect_from_host();
    };
    // Stays -1 until publish returns an id, so only the published signal of this call's own
    // message ends the wait.
    auto mid = std::make_shared<int>(-1);
    connect(publish_wait, &QTimer::timeout, client, [this, client] {
        log_(QStringLiteral("MQTTClientConnect PublishAndWait done"));
        client->disconnect_from_host();
    });
    connect(client, &TMqttClient::connected, this, [this, client, publish_wait, topic, value, mid, fail] {
        log_(QStringLiteral("MQTTClientConnect"));
        QString error;
        *mid = client->publish(topic, value.toUtf8(), 0, false, &error);
        // A negative id means the publish was refused: the error is logged and the client
        // disconnected without starting the timer.
        if (*mid < 0) {
            fail(error);
            client->disconnect_from_host();
            return;
        }
        publish_wait->start(kPublishTimeoutMs);
    });
    connect(client, &TMqttClient::published, this, [mid, done](int published_mid) {
        if (published_mid == *mid)
            done();
    });
    // A failed connection never reaches disconnected, so the client is released here.
    connect(client, &TMqttClient::connect_failed, this, [client, fail](const QString& message) {
        fail(message);
        client->deleteLater();
    });
    connect(client, &TMqttClient::disconnected, this, [this, client] {
        log_(QStringLiteral("MQTTClientDisConnect"));
        client->deleteLater();
    });

    QString error;
    // When the connection cannot even be started, the client and its timer are deleted at once.
    if (!client->connect_to_host({.host = host, .port = port, .connect_timeout_ms = kConnectTimeoutMs},
                                 &error)) {
        fail(error);
        delete client;
    }
}
