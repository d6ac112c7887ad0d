#pragma once
// The MQTT tests' side of the broker: a publishing client of the test's own (the programs' MQTT
// wrapper) and the subscriptions that the broker logged.

#include "common/mqtt/mqtt_client.h"
#include "tests/support/deadline.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <functional>

inline bool mqtt_wait(const std::function<bool()>& condition, int ms = 15000) {
    return QTest::qWaitFor(condition, test_deadline(ms));
}

struct MqttPublisher {
    explicit MqttPublisher(quint16 port) {
        QSignalSpy up(&client, &TMqttClient::connected);
        client.connect_to_host({.host = QStringLiteral("127.0.0.1"), .port = port});
        ok = mqtt_wait([&] { return up.count() > 0; });
    }
    // Publishes and waits until the message is written.
    bool send(const QString& topic, const QByteArray& payload) {
        QSignalSpy written(&client, &TMqttClient::published);
        return client.publish(topic, payload) > 0 && mqtt_wait([&] { return written.count() > 0; });
    }
    TMqttClient client;
    bool ok = false;
};

// "filter qos" of every SUBSCRIBE in the broker's log, in order.
inline QStringList broker_subscriptions(const QString& broker_log) {
    QStringList out;
    static const QRegularExpression re(QStringLiteral(R"(\n[^\n]*\t(\S+) \(QoS (\d)\))"));
    for (const auto& m : re.globalMatch(broker_log))
        out << m.captured(1) + QLatin1Char(' ') + m.captured(2);
    return out;
}
