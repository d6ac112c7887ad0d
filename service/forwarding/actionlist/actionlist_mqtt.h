#pragma once
// The MQTT messages of action items. Each item gets a connection of its own, so that it publishes
// its own topic and value however many items follow before the broker answers: plain TCP, no
// authentication, acknowledgement awaited 3 s, QoS 0, not retained, the publication awaited at
// most 10 s, then a clean disconnect. Lives in a thread of its own with an event loop; the
// executor hands each message over and goes on with its next item.

#include <QObject>
#include <QString>
#include <functional>

class TActionMqttPublisher : public QObject {
    Q_OBJECT
public:
    using TLogging = std::function<void(const QString& text)>;
    explicit TActionMqttPublisher(TLogging log, QObject* parent = nullptr)
        : QObject(parent), log_(std::move(log)) {}

    // In the publisher's thread: connects and, once acknowledged, publishes and disconnects.
    void publish(const QString& jobid, const QString& host, int port, const QString& topic,
                 const QString& value);

private:
    TLogging log_;
};
