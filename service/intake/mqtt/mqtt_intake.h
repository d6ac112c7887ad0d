#pragma once
// The MQTT steps of the alarm pipeline: the subscriber's data event queues each message (main
// thread), and the dispatcher's search matches one queued message against table `mqtt` by topic
// and by a comparison of its payload with the row's value. Every matching row queues its group
// alarm and its action lists. There is no double test for this source.

#include "service/core/queues/queue_objects.h"

#include <QString>

class TPipelineContext;

class TMqttIntake {
public:
    explicit TMqttIntake(TPipelineContext& ctx) : ctx_(ctx) {}

    // The subscriber's data event: log line, web-log line, then alarm_mqtt_add.
    void mqtt_dataevent(const QString& topic, const QString& text);
    // Puts the message into MQTT_Queue.
    void alarm_mqtt_add(const QString& topic, const QString& text);
    // The dispatcher's step for one MQTT_Queue item. It guards itself: a failure is logged as
    // "!!! alarm_mqtt_search [...]" and the item leaves the queue, so one failing message never
    // holds up the ones behind it. Always true.
    bool alarm_mqtt_search(const TMQTT_QueueObject& item);

private:
    void search(const TMQTT_QueueObject& item);
    // The row's comparison with its log lines.
    bool row_matches(int typ, int comparetyp, const QString& comparevalue, const QString& text);

    TPipelineContext& ctx_;
};
