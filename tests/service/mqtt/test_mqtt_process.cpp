// MQTT end to end: a real broker, the running service and the stand-in alarm API. Matching
// messages become one group alarm per matching row with the filled template; others raise none;
// a failing search is logged once and the next message is matched; a broker restart is followed
// by a new subscription and the next message alarms; the stop ends the client.
#include "tests/common/alarmapi/alarm_api_standin.h"
#include "tests/peers/mosquitto_broker.h"
#include "tests/service/mqtt/mqtt_publisher.h"
#include "tests/support/program_database.h"
#include "tests/support/service_process.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(MqttProcess, MessagesBecomeGroupAlarmsOfTheirMatchingRows) {
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    ServiceProcess svc;
    prepare_program_database(svc.programDir(), {}, [](TDM_service& db) {
        // 1 and 2 match "FEUER", 3 is inactive, 4 wants a number above 10.
        db.exec("INSERT INTO mqtt (ID, BEZEICHNUNG, TOPIC, TYP, COMPARETYP, COMPAREVALUE, AKTIV) VALUES "
                "(1, 'gleich', 'haus/melder', 1, 1, 'FEUER', 1), (2, 'ungleich', 'haus/melder', 1, 2, "
                "'RUHE', 1), "
                "(3, 'aus', 'haus/melder', 1, 1, 'FEUER', 0), (4, 'zahl', 'haus/pegel', 2, 3, '10', 1)");
        const struct {
            int row;
            const char* group;
        } links[] = {{1, "G1"}, {2, "G2"}, {3, "G3"}, {4, "G4"}};
        for (const auto& l : links)
            db.exec("INSERT INTO api_mqtt (APIKEY, GRUPPENKUERZEL, MQTTID, NACHRICHT, AKTIV, DELAY) "
                    "VALUES ('KEYS123456-station', :G, :M, 'MQTT [TEXT]', 1, 0)",
                    {{"G", QString::fromLatin1(l.group)}, {"M", l.row}});
    });
    ASSERT_TRUE(svc.start(QStringLiteral("[debug]\nlevel=1\n[mqtt]\naktiv=1\nhost=127.0.0.1\nport=%1\n"
                                         "subscribe=haus/#\nsubscribe2=\nsubscribe3=pegel/+\n"
                                         "user=jemand\npassword=geheim\n[traffic]\nurl=%2\n")
                              .arg(broker.port())
                              .arg(api.url())));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("starte MQTT [127.0.0.1]:[%1]").arg(broker.port())))
        << svc.stderrText().toStdString();
    ASSERT_TRUE(svc.waitForLogCount("MQTT: MQTTClientSubscribe ", 2))
        << svc.logLines().join('\n').toStdString();
    // Only the configured filters, at QoS 0, by a client without user name.
    EXPECT_EQ(broker_subscriptions(broker.log_text()), (QStringList{"haus/# 0", "pegel/+ 0"}));
    EXPECT_FALSE(broker.log_text().contains(QStringLiteral("u'"))) << broker.log_text().toStdString();

    MqttPublisher pub(broker.port());
    ASSERT_TRUE(pub.ok);
    ASSERT_TRUE(pub.send("haus/melder", "FEUER"));
    ASSERT_TRUE(mqtt_wait([&] { return api.requests().size() >= 2; }))
        << svc.logLines().join('\n').toStdString();
    EXPECT_TRUE(svc.waitForLog("MQTT data: [haus/melder][FEUER]"));
    EXPECT_TRUE(svc.waitForLog("MQTT: MQTTClientPublish [haus/melder]=>[FEUER]"));

    // No row matches: "RUHE" is equal to row 2's value; a topic without rows; a number too small.
    ASSERT_TRUE(pub.send("haus/melder", "RUHE"));
    ASSERT_TRUE(pub.send("haus/keller", "FEUER"));
    ASSERT_TRUE(pub.send("haus/pegel", "9"));
    // A search that fails is logged once, and the message after it is matched.
    ASSERT_TRUE(svc.waitForLog("alarm_mqtt_search [haus/pegel][9]"));
    {
        TDM_service db;
        db.open(svc.programDir() + "bvwins.mdb", [](const QString&) {});
        db.exec("ALTER TABLE mqtt RENAME TO mqtt_weg");
        ASSERT_TRUE(pub.send("haus/melder", "FEUER"));
        ASSERT_TRUE(svc.waitForLog("!!! alarm_mqtt_search ["));
        db.exec("ALTER TABLE mqtt_weg RENAME TO mqtt");
        db.close();
    }
    ASSERT_TRUE(pub.send("haus/pegel", "11"));
    ASSERT_TRUE(mqtt_wait([&] { return api.requests().size() >= 3; }))
        << svc.logLines().join('\n').toStdString();

    // A broker restart: the client connects and subscribes again within the check period, and the
    // next message alarms.
    ASSERT_TRUE(broker.restart()) << broker.error().toStdString();
    ASSERT_TRUE(svc.waitForLogCount("MQTT: MQTTClientSubscribe ", 4, 30000))
        << svc.logLines().join('\n').toStdString();
    MqttPublisher again(broker.port());
    ASSERT_TRUE(again.ok);
    ASSERT_TRUE(again.send("haus/pegel", "+12"));
    ASSERT_TRUE(mqtt_wait([&] { return api.requests().size() >= 4; }))
        << svc.logLines().join('\n').toStdString();

    EXPECT_EQ(svc.stop(), 0);
    EXPECT_EQ(api.group_alarms(),
              (QStringList{"G1 MQTT FEUER", "G2 MQTT FEUER", "G4 MQTT 11", "G4 MQTT +12"}));
    EXPECT_EQ(svc.countLog("!!! alarm_mqtt_search ["), 1);
    const QStringList lines = svc.logLines();
    EXPECT_EQ(lines.filter("beende MQTTThread").size(), 1);
    EXPECT_EQ(lines.filter("MQTT: DoTerminate fertig").size(), 1);
    // The stop said goodbye to the broker.
    EXPECT_TRUE(mqtt_wait([&] { return broker.log_text().contains(QStringLiteral(" disconnected.")); }))
        << broker.log_text().toStdString();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
