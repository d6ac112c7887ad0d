// The cloud link, the cloud's events and the test-alarm supervision in the running service,
// against stand-in cloud endpoints (tests/peers/cloud_endpoint.py) on loopback and the alarm-API
// stand-in: logins, reconnection, messages, the telnet refresh, fail-over across the three hosts
// while the main thread goes on working, and supervision alarms end to end.
#include "common/schema/service_migration.h"
#include "service/core/database/tdm_service.h"
#include "tests/common/alarmapi/alarm_api_standin.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/support/deadline.h"
#include "tests/support/free_port.h"
#include "tests/support/service_process.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kKey1 = QStringLiteral("KEYA123456-station-one");
const QString kKey2 = QStringLiteral("KEYB654321-station-two");

// A configuration database in the service's program directory, rows added by `fill`.
template <class Fill> void make_database(ServiceProcess& svc, Fill fill) {
    const QString file = svc.programDir() + "bvwins.mdb";
    TMigrationSwitches shows;
    shows.websocket = true;
    shows.timer = true;
    run_service_migration(file, shows, [](const QString&) {});
    TDM_service db;
    db.open(file, [](const QString&) {});
    fill(db);
    db.close();
}

struct Endpoint : DecoderServerProcess {
    Endpoint() : DecoderServerProcess(QStringLiteral("cloud_endpoint.py")) {}
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    // The text frames received so far.
    QStringList texts() {
        QStringList out;
        for (const QString& line : allLines())
            if (line.startsWith("TEXT "))
                out << line.section(' ', 2);
        return out;
    }
    bool wait_texts(int n, int ms = 30000) {
        return QTest::qWaitFor([&] { return texts().size() >= n; }, test_deadline(ms));
    }
};

// Index of the first log line ending with `text` at or after `from`; -1 when there is none.
qsizetype line_at(const QStringList& lines, const QString& text, qsizetype from = 0) {
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines.at(i).endsWith(text))
            return i;
    return -1;
}

QByteArray telnet_command(quint16 port, const QByteArray& command) {
    QTcpSocket c;
    c.connectToHost(QHostAddress::LocalHost, port);
    if (!c.waitForConnected(test_deadline(10000)))
        return {};
    QByteArray reply;
    const auto read_block = [&] {
        reply.clear();
        (void)QTest::qWaitFor(
            [&] {
                c.waitForReadyRead(50);
                reply += c.readAll();
                return reply.endsWith("\r\n\r\n");
            },
            test_deadline(10000));
    };
    read_block(); // the banner
    c.write(command + "\r\n");
    read_block();
    c.abort();
    return reply;
}

} // namespace

// Two keys give two links; each logs in with exactly the login object; messages after the login
// are worked (a bad one logged, binary frames ignored); the telnet console refreshes a source
// too; a closed connection is opened again with a new login; the stop ends links and timers.
TEST(CloudProcess, LoginsMessagesReconnectAndStop) {
    QTemporaryDir certs;
    QString cert, key;
    ASSERT_TRUE(make_test_certificate(certs.path(), cert, key));
    Endpoint cloud;
    ASSERT_TRUE(
        cloud.start({"--cert", cert, "--key", key, "--after-login", "T:kein json", "--after-login",
                     "B:binary", "--after-login", R"(T:{"device":{"name":"Tor","ports":["T1","W1"]}})"}));

    ServiceProcess svc;
    make_database(svc, [](TDM_service& db) {
        db.exec("INSERT INTO api_websocket (APIKEY) VALUES (:A), (:B)", {{"A", kKey1}, {"B", kKey2}});
        db.exec("INSERT INTO websocket (BEZEICHNUNG, IDENTIFIER, AKTIV) VALUES ('Tor', 'W1', 1)");
        db.exec(
            "INSERT INTO timer (BEZEICHNUNG, IDENTIFIER, TIMERINTERVAL, AKTIV) VALUES ('Uhr', 'T1', 60, 1)");
    });
    svc.setEnv("BVWINS_WEBSOCKET_HOSTS", cloud.address());
    svc.setEnv("BVWINS_CA_FILE", cert);
    const quint16 telnet = free_port();
    ASSERT_TRUE(
        svc.start(QStringLiteral("[debug]\nlevel=4\n[websocket]\nshow=1\naktiv=1\n[timer]\nshow=1\naktiv=1\n"
                                 "[telnet]\naktiv=1\nport=%1\n")
                      .arg(telnet)));
    ASSERT_TRUE(cloud.wait_texts(2)) << svc.logLines().join('\n').toStdString();
    QStringList logins = cloud.texts();
    ASSERT_EQ(logins.size(), 2);
    QStringList keys;
    for (const QString& login : logins) {
        const QJsonObject o = QJsonDocument::fromJson(login.toUtf8()).object();
        EXPECT_EQ(o.keys(), (QStringList{"apikey", "app_id", "app_version"})) << login.toStdString();
        EXPECT_TRUE(o.value("app_id").isDouble());
        EXPECT_EQ(o.value("app_id").toInt(), 116);
        EXPECT_FALSE(o.value("app_version").toString().isEmpty());
        keys << o.value("apikey").toString();
    }
    keys.sort();
    EXPECT_EQ(keys, (QStringList{kKey1, kKey2}));

    // Both links work the messages sent after their logins.
    ASSERT_TRUE(svc.waitForLogCount("update, WebSocket gefunden: [1] [W1]", 2, 20000));
    EXPECT_TRUE(svc.waitForLogCount("update, Timer gefunden: [1] [T1]", 2));
    EXPECT_EQ(svc.countLog("!!! websockets_work ["), 2);
    EXPECT_EQ(svc.countLog("socket: port: [binary]"), 0);

    // The console's "websocket" refreshes like a cloud event.
    EXPECT_EQ(telnet_command(telnet, "websocket W1"), "OK websocket [W1]\r\n\r\n");
    EXPECT_TRUE(svc.waitForLogCount("update, WebSocket gefunden: [1] [W1]", 3));

    // The endpoint closes both connections: the watchdog opens them again and logs in again.
    ASSERT_TRUE(cloud.command("CLOSE"));
    EXPECT_TRUE(svc.waitForLogCount("WebSocket: Disconnect", 2));
    ASSERT_TRUE(cloud.wait_texts(4, 60000)) << svc.logLines().join('\n').toStdString();
    EXPECT_GE(svc.countLog("WebSocket: WatchDog => Primary"), 1);
    EXPECT_TRUE(cloud.texts().at(3).contains("\"app_id\":116"));

    // A message above 1 MiB closes the connection with a line; the link comes back.
    ASSERT_TRUE(cloud.command("BIG 1100000"));
    EXPECT_TRUE(svc.waitForLog("WebSocket: Error: Nachricht größer als 1048576 Bytes", 30000));
    EXPECT_TRUE(cloud.wait_texts(6, 60000)) << svc.logLines().join('\n').toStdString();

    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    const qsizetype links = line_at(lines, "beende aktive WebSockets (2)");
    const qsizetype second = line_at(lines, "beende WebSocket #1", links);
    const qsizetype first = line_at(lines, "beende WebSocket #0", second);
    const qsizetype timers = line_at(lines, "beende aktive Timer (1)", first);
    EXPECT_GE(links, 0);
    EXPECT_GT(second, links);
    EXPECT_GT(first, second);
    EXPECT_GT(timers, first);
    EXPECT_GT(line_at(lines, "beende Timer #0", timers), timers);
    EXPECT_GE(line_at(lines, "WebSocket Start: [123456]"), 0) << "the customer number stands for the key";
    for (const QString& k : {kKey1, kKey2})
        EXPECT_TRUE(lines.filter(k).isEmpty()) << "no whole API key in the log";
}

// The primary host hangs, the secondary's certificate does not verify, the tertiary answers: the
// watchdog's lines in their order, no upgrade on the secondary, the login on the tertiary, and a
// decoder's telegram matched while the attempt on the primary hangs.
TEST(CloudProcess, FailOverWhileTheMainThreadWorksOn) {
    QTemporaryDir certs, other;
    QString cert, key, bad_cert, bad_key;
    ASSERT_TRUE(make_test_certificate(certs.path(), cert, key));
    ASSERT_TRUE(make_test_certificate(other.path(), bad_cert, bad_key));
    Endpoint hang, spoofed, good;
    ASSERT_TRUE(hang.start({"--cert", cert, "--key", key, "--mode", "hang"}));
    ASSERT_TRUE(spoofed.start({"--cert", bad_cert, "--key", bad_key}));
    ASSERT_TRUE(good.start({"--cert", cert, "--key", key}));
    const quint16 decoder_port = free_port();
    DecoderServerProcess monitord;
    ASSERT_TRUE(monitord.start({"--kind", "monitord"}, decoder_port));

    ServiceProcess svc;
    make_database(svc, [](TDM_service& db) {
        db.exec("INSERT INTO api_websocket (APIKEY) VALUES (:A)", {{"A", kKey1}});
        db.exec("INSERT INTO zvei (ZVEI, ZVEI_SIRENE, AKTIV) VALUES ('12345', '*', 1)");
    });
    svc.setEnv("BVWINS_WEBSOCKET_HOSTS", hang.address() + ',' + spoofed.address() + ',' + good.address());
    svc.setEnv("BVWINS_CA_FILE", cert);
    ASSERT_TRUE(svc.start(QStringLiteral("[debug]\nlevel=1\n[websocket]\nshow=1\naktiv=1\n"
                                         "[monitord]\naktiv=1\nhost=127.0.0.1\nport=%1\n")
                              .arg(decoder_port)));
    ASSERT_TRUE(monitord.waitFor("CONNECTED", 30000));
    // The watchdog's run begins on the primary, which accepts and never answers.
    ASSERT_TRUE(hang.waitFor("ACCEPTED 2", 60000)) << svc.logLines().join('\n').toStdString();
    const QString now = QString::number(QDateTime::currentSecsSinceEpoch());
    ASSERT_TRUE(monitord.command(QStringLiteral("SEND 300:%1:0:12345:9:\\r\\n").arg(now)));
    ASSERT_TRUE(svc.waitForLog("normaler Alarm", 60000));
    ASSERT_TRUE(good.wait_texts(1, 60000)) << svc.logLines().join('\n').toStdString();
    EXPECT_TRUE(spoofed.waitFor("TLS_FAILED", 10000));
    EXPECT_EQ(svc.stop(), 0);

    const QStringList lines = svc.logLines();
    const qsizetype primary = line_at(lines, "WebSocket: WatchDog => Primary");
    const qsizetype alarm = line_at(lines, "normaler Alarm");
    const qsizetype secondary = line_at(lines, "WebSocket: WatchDog => Secondary", primary);
    const qsizetype tertiary = line_at(lines, "WebSocket: WatchDog => Tertiary", secondary);
    const qsizetype connect = line_at(lines, "WebSocket: Connect", tertiary);
    EXPECT_GE(primary, 0);
    EXPECT_GT(alarm, primary);
    EXPECT_GT(secondary, alarm) << "the telegram was matched while the primary hung";
    EXPECT_GT(tertiary, secondary);
    EXPECT_GT(connect, tertiary);
    EXPECT_FALSE(lines.mid(secondary, tertiary - secondary).filter("WebSocket: Error:").isEmpty());
    for (const QString& line : spoofed.allLines())
        EXPECT_FALSE(line.startsWith("UPGRADE")) << line.toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(good.texts().at(0).toUtf8()).object().value("apikey") == kKey1);
}

// A supervised POCSAG row without test telegrams raises one alarm, and no second one within its
// retry wait; an HTTP trigger whose test calls keep coming raises none, its silent sibling one.
TEST(CloudProcess, SupervisionAlarmsEndToEnd) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    ServiceProcess svc;
    make_database(svc, [](TDM_service& db) {
        db.exec("INSERT INTO pocsag (ID, RIC, SUB, AKTIV, CHECKINTERVAL, CHECKRETRYWAIT) "
                "VALUES (1, '1234567', 'a', 1, 1, 3600)");
        db.exec(
            "INSERT INTO httptrigger (ID, BEZEICHNUNG, PORT, AKTIV, CHECKINTERVAL, CHECKRETRYWAIT) VALUES "
            "(1, 'Probe', '01', 1, 10, 3600), (2, 'Still', '02', 1, 10, 3600)");
        db.exec("INSERT INTO api_pocsag (APIKEY, GRUPPENKUERZEL, POCSAGID, NACHRICHT, AKTIV) "
                "VALUES (:K, 'PA', 1, 'Probe', 1)",
                {{"K", kKey1}});
        for (const char* link : {"1", "2"})
            db.exec(
                "INSERT INTO api_httptrigger (APIKEY, GRUPPENKUERZEL, HTTPTRIGGERID, NACHRICHT, AKTIV, "
                "DELAY) "
                "VALUES (:K, :G, :T, 'Trigger', 1, 0)",
                {{"K", kKey1}, {"G", QStringLiteral("HT%1").arg(link)}, {"T", QString::fromLatin1(link)}});
    });
    const quint16 port = free_port();
    ASSERT_TRUE(svc.start(
        QStringLiteral("[debug]\nlevel=1\n[eventqualify]\naktiv=1\n[httptrigger]\naktiv=1\nport=%1\n"
                       "[traffic]\nurl=%2\nsendername=FF Test\n")
            .arg(port)
            .arg(api.url())));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("starte HTTPTriggerServer:[%1]").arg(port)));
    const auto groups = [&] {
        QStringList out;
        for (const QJsonObject& r : api.requests())
            out << QJsonDocument::fromJson(r.value("body").toString().toUtf8())
                       .object()
                       .value("kuerzel")
                       .toString();
        return out;
    };
    // Test calls of trigger 01 keep coming until the silent trigger 02 has raised its alarm.
    const bool silent_alarm = QTest::qWaitFor(
        [&] {
            QTcpSocket client;
            client.connectToHost(QHostAddress::LocalHost, port);
            if (client.waitForConnected(1000)) {
                client.write("GET /port01 HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
                while (client.waitForReadyRead(2000))
                    client.readAll();
            }
            QTest::qWait(500);
            return groups().contains("HT2");
        },
        test_deadline(90000));
    ASSERT_TRUE(silent_alarm) << svc.logLines().join('\n').toStdString();
    EXPECT_EQ(svc.stop(), 0);
    const QStringList sent = groups();
    EXPECT_EQ(sent.count("PA"), 1) << sent.join(',').toStdString();
    EXPECT_EQ(sent.count("HT2"), 1);
    EXPECT_EQ(sent.count("HT1"), 0) << "a trigger refreshed by its test calls raises nothing";
    EXPECT_GT(svc.countLog("kein Alarm, nur Update"), 0);
    EXPECT_EQ(svc.countLog("auslösen CheckEvent POCSAG "), 1);
    EXPECT_EQ(svc.countLog("auslösen CheckEvent HTTPTrigger "), 1);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
