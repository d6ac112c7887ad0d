// Start row 23: the MQTT subscriber. It lives in the main thread, where its messages reach the
// MQTT intake one at a time; the stop ends it at its place ("beende MQTTThread").
#include "service/host/bvwinservice.h"
#include "service/host/wiring/receiver_starts.h"
#include "service/receivers/http/status_page_html.h"
#include "service/receivers/mqtt/mqtt_thread.h"

void TReceiverStarts::mqtt_start() {
    const auto s = svc_.settings();
    svc_.writelog(QStringLiteral("starte MQTT [%1]:[%2]").arg(s->mqtt.host, QString::number(s->mqtt.port)));
    svc_.run_in_main_thread([this, s] {
        // [mqtt] user, password and keepalive_aktiv are not passed on.
        auto client =
            std::make_unique<TMQTTThread>(s->mqtt.host, s->mqtt.port, s->mqtt.subscribe[0],
                                          s->mqtt.subscribe[1], s->mqtt.subscribe[2], svc_.debug_level());
        QObject::connect(client.get(), &TMQTTThread::LoggingData, &svc_,
                         &TBVWinService::workData_MQTT_logging);
        QObject::connect(client.get(), &TMQTTThread::ReceivedData, &svc_,
                         [this](const QString& topic, const QString& text) {
                             svc_.Steps.MqttIntake.mqtt_dataevent(topic, text);
                         });
        if (const auto page = status_page_entry(TPageEntry::mqtt, s->mqtt.aktiv))
            QObject::connect(client.get(), &TMQTTThread::StatusChange, &svc_, page, Qt::DirectConnection);
        svc_.Receivers.add(TStopPlace::MQTT, std::move(client)).start();
    });
}
