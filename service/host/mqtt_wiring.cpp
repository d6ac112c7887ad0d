// Start row 23: the MQTT subscriber. It lives in the main thread, where its messages reach the
// MQTT intake one at a time; the stop ends it at its place ("beende MQTTThread").
#include "service/host/bvwinservice.h"
#include "service/receivers/http/status_page_html.h"
#include "service/receivers/mqtt/mqtt_thread.h"

void TBVWinService::mqtt_start() {
    const auto s = settings();
    writelog(QStringLiteral("starte MQTT [%1]:[%2]").arg(s->mqtt.host, QString::number(s->mqtt.port)));
    run_in_main_thread([this, s] {
        // [mqtt] user, password and keepalive_aktiv are not passed on.
        auto client = std::make_unique<TMQTTThread>(s->mqtt.host, s->mqtt.port, s->mqtt.subscribe,
                                                    s->mqtt.subscribe2, s->mqtt.subscribe3, debug_level());
        connect(client.get(), &TMQTTThread::LoggingData, this, &TBVWinService::workData_MQTT_logging);
        connect(client.get(), &TMQTTThread::ReceivedData, this,
                [this](const QString& topic, const QString& text) {
                    Steps.MqttIntake.mqtt_dataevent(topic, text);
                });
        if (const auto page = status_page_entry(TPageEntry::mqtt, s->mqtt.aktiv))
            connect(client.get(), &TMQTTThread::StatusChange, this, page, Qt::DirectConnection);
        Receivers.add(TStopPlace::MQTT, std::move(client)).start();
    });
}
