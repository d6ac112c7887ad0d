#pragma once
// A subscriber on a test's broker (MosquittoBroker): connects to 127.0.0.1, subscribes to a topic
// filter and keeps every message that arrives.
//
//   MqttSubscriber subscriber;
//   ASSERT_TRUE(subscriber.start(broker.port(), "bv/#"));
//   ... subscriber.received().wait(100) ...

#include "common/mqtt/mqtt_client.h"
#include "tests/support/deadline.h"

#include <QSignalSpy>
#include <QString>

class MqttSubscriber {
public:
    // True once the broker has confirmed the connection and the subscription.
    bool start(quint16 port, const QString& filter) {
        QSignalSpy up(&client_, &TMqttClient::connected);
        QSignalSpy granted(&client_, &TMqttClient::subscribed);
        if (!client_.connect_to_host({.host = QStringLiteral("127.0.0.1"), .port = port}) ||
            !up.wait(test_deadline(10000)))
            return false;
        return client_.subscribe(filter) > 0 && granted.wait(test_deadline(10000));
    }

    // The messages so far, each as (topic, payload).
    QSignalSpy& received() { return received_; }

private:
    TMqttClient client_;
    QSignalSpy received_{&client_, &TMqttClient::message_received};
};
