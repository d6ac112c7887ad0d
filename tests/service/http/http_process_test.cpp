// The status page and the HTTP trigger in the running service: pushes to a WebSocket client for
// every state change and web-log entry, the console's telnet entry, a port in use, and the page
// in a real headless browser that follows a decoder coming and going and the service's stop.
#include "common/schema/service_migration.h"
#include "service/core/database/tdm_service.h"
#include "tests/common/alarmapi/alarm_api_standin.h"
#include "tests/peers/mosquitto_broker.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/service/http/loopback_clients.h"
#include "tests/support/deadline.h"
#include "tests/support/free_port.h"
#include "tests/support/service_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <gtest/gtest.h>

#include "bv_test_paths.h"
#include <memory>
#include <vector>

namespace {

// A WebSocket client on the page that keeps every pushed member's latest value.
struct PageClient {
    QWebSocket ws;
    QStringList messages;

    bool open(quint16 port) {
        QObject::connect(&ws, &QWebSocket::textMessageReceived, [this](const QString& m) { messages << m; });
        // The page starts listening in its own thread after its start line: try until it answers.
        return QTest::qWaitFor(
            [&] {
                if (ws.state() == QAbstractSocket::ConnectedState)
                    return true;
                if (ws.state() == QAbstractSocket::UnconnectedState)
                    ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
                return false;
            },
            test_deadline(20000));
    }
    // Waits for a pushed message whose member holds `part`; every message has one member.
    bool wait_for(const QString& member, const QString& part, int ms = 20000) {
        return QTest::qWaitFor(
            [&] {
                for (const QString& m : std::as_const(messages)) {
                    const QJsonObject o = QJsonDocument::fromJson(m.toUtf8()).object();
                    if (o.size() == 1 && o.value(member).toString().contains(part))
                        return true;
                }
                return false;
            },
            test_deadline(ms));
    }
};

QString page_konfig(quint16 page_port, const QString& extra = QString()) {
    return QStringLiteral("[debug]\nlevel=1\n[httpserver]\naktiv=1\nport=%1\n").arg(page_port) + extra;
}

} // namespace

TEST(StatusPageProcess, PushesForStatesWebLogEntriesAndTheConsole) {
    const quint16 decoder_port = free_port();
    const quint16 page = free_port();
    const quint16 telnet = free_port();
    ServiceProcess svc;
    // A name for the page's address: the console's status names the address it resolved to.
    ASSERT_TRUE(svc.start(
        page_konfig(page, QStringLiteral("ip=localhost\n[monitord]\naktiv=1\nhost=127.0.0.1\nport=%1\n"
                                         "[telnet]\naktiv=1\nport=%2\n")
                              .arg(decoder_port)
                              .arg(telnet))));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("HTTP-Server aktiv, Port [%1]").arg(page)));
    PageClient client;
    ASSERT_TRUE(client.open(page));
    // The decoder comes up once the page's client is there to see it.
    DecoderServerProcess monitord;
    ASSERT_TRUE(monitord.start({"--kind", "monitord"}, decoder_port));
    ASSERT_TRUE(monitord.waitFor("CONNECTED"));
    EXPECT_TRUE(client.wait_for("div_services", "<li class=\"bg_green\">monitord ONLINE</li>"));

    // A telegram field with markup arrives escaped in the pushed table.
    const QString now = QString::number(QDateTime::currentSecsSinceEpoch());
    ASSERT_TRUE(monitord.command(QStringLiteral("SEND 300:%1:0:12345:<b>9</b>:\\r\\n").arg(now)));
    EXPECT_TRUE(client.wait_for("div_table", "ZVEI [12345][&lt;b&gt;9&lt;/b&gt;]"));
    for (const QString& m : std::as_const(client.messages))
        EXPECT_FALSE(m.contains(QStringLiteral("<b>9"))) << m.toStdString();

    // The console's connect and quit change the telnet entry.
    QTcpSocket console;
    console.connectToHost(QHostAddress::LocalHost, telnet);
    ASSERT_TRUE(console.waitForConnected(test_deadline(10000)));
    EXPECT_TRUE(client.wait_for("div_services", "<li class=\"bg_green\">Telnet-Server ONLINE</li>"));
    console.write("quit\r\n");
    EXPECT_TRUE(client.wait_for("div_services", "<li class=\"\">Telnet-Server</li>"));

    // The decoder going away turns its entry OFFLINE.
    ASSERT_TRUE(monitord.command("CLOSE"));
    ASSERT_TRUE(monitord.command("PAUSE"));
    EXPECT_TRUE(client.wait_for("div_services", "<li class=\"bg_red fg_white\">monitord OFFLINE</li>"));

    // The console's status names the page where it listens.
    QTcpSocket status;
    status.connectToHost(QHostAddress::LocalHost, telnet);
    ASSERT_TRUE(status.waitForConnected(test_deadline(10000)));
    status.write("status\r\n");
    QByteArray reply;
    (void)QTest::qWaitFor(
        [&] {
            status.waitForReadyRead(50);
            reply += status.readAll();
            return reply.contains(QStringLiteral("HTTP active [127.0.0.1:%1]").arg(page).toUtf8());
        },
        test_deadline(15000));
    EXPECT_TRUE(reply.contains(QStringLiteral("HTTP active [127.0.0.1:%1]").arg(page).toUtf8()))
        << reply.toStdString();
    status.abort();

    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    const auto at = [&](const QString& text) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).endsWith(text))
                return i;
        return qsizetype(-1);
    };
    EXPECT_GE(at(QStringLiteral("HTTP: Connect:[127.0.0.1]")), 0);
    EXPECT_GE(at(QStringLiteral("beende HTTPServerThread")), 0);
    EXPECT_LT(at(QStringLiteral("beende MONITORDThread")), at(QStringLiteral("beende HTTPServerThread")));
}

// The MQTT entry follows the broker: ONLINE while it runs, OFFLINE while it is away.
TEST(StatusPageProcess, MqttEntryFollowsTheBroker) {
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.error().toStdString();
    broker.stop(); // it comes up once the page's client is there to see it
    const quint16 page = free_port();
    ServiceProcess svc;
    ASSERT_TRUE(svc.start(page_konfig(
        page,
        QStringLiteral("[mqtt]\naktiv=1\nhost=127.0.0.1\nport=%1\nsubscribe=a/#\n").arg(broker.port()))));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("HTTP-Server aktiv, Port [%1]").arg(page)));
    PageClient client;
    ASSERT_TRUE(client.open(page));
    ASSERT_TRUE(broker.restart()) << broker.error().toStdString();
    EXPECT_TRUE(client.wait_for("div_services", "<li class=\"bg_green\">MQTT ONLINE</li>", 30000));
    broker.stop();
    EXPECT_TRUE(client.wait_for("div_services", "<li class=\"bg_red fg_white\">MQTT OFFLINE</li>"));
    client.messages.clear();
    ASSERT_TRUE(broker.restart()) << broker.error().toStdString();
    EXPECT_TRUE(client.wait_for("div_services", "<li class=\"bg_green\">MQTT ONLINE</li>", 30000));
    EXPECT_EQ(svc.stop(), 0);
}

// The page under hostile clients: WebSocket clients count apart from page requests, a client's
// messages are logged cut and rarely, a large one closes its client, and forty slow connections of
// one address keep no page request out.
TEST(StatusPageProcess, HostileClientsCannotShutThePageOrFillTheLog) {
    const quint16 page = free_port();
    ASSERT_NE(page, 0);
    ServiceProcess svc;
    ASSERT_TRUE(svc.start(page_konfig(page)));
    // Two browsers on 127.0.0.1 and fourteen silent clients, at most four from each other address.
    std::vector<std::unique_ptr<PageClient>> clients;
    for (int i = 0; i < 2; ++i) {
        clients.push_back(std::make_unique<PageClient>());
        ASSERT_TRUE(clients.back()->open(page)) << i << svc.stderrText().toStdString();
    }
    std::vector<std::unique_ptr<QTcpSocket>> silent;
    for (int i = 0; i < 14; ++i)
        silent.push_back(silent_websocket(page, QStringLiteral("127.0.0.%1").arg(3 + i / 4)));
    ASSERT_TRUE(svc.waitForLogCount(QStringLiteral("HTTP: Connect:["), 16));
    QWebSocket seventeenth;
    seventeenth.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(page)));
    EXPECT_TRUE(svc.waitForLog(
        "HTTP: !! HTTPServerThread WebSocket: Verbindungen abgewiesen: 1 (höchstens 16 zugleich)"));

    // Messages: a burst of 200, each 300 characters with a line break in it.
    QWebSocket& talker = clients.front()->ws;
    for (int i = 0; i < 200; ++i)
        talker.sendTextMessage(QStringLiteral("x\n") + QString(298, u'm'));
    talker.flush();
    ASSERT_TRUE(svc.waitForLog("HTTP: Message:["));
    QWebSocket& big = clients.back()->ws;
    big.sendTextMessage(QString(16 * 1024, u'y'));
    EXPECT_TRUE(QTest::qWaitFor([&] { return big.state() == QAbstractSocket::UnconnectedState; },
                                test_deadline(10000)));

    // Forty slow connections from one address, thirty page requests from another.
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 40; ++i) {
        slow.push_back(std::make_unique<QTcpSocket>());
        slow.back()->bind(QHostAddress(QStringLiteral("127.0.0.2")), 0);
        slow.back()->connectToHost(QHostAddress::LocalHost, page);
        if (slow.back()->waitForConnected(test_deadline(5000)))
            slow.back()->write("GET / HTTP/1.1\r\nHost: x\r\n");
    }
    int answered = 0;
    for (int i = 0; i < 30; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, page);
        if (!s.waitForConnected(test_deadline(5000)))
            continue;
        s.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QByteArray reply;
        while (s.waitForReadyRead(test_deadline(5000)))
            reply += s.readAll();
        reply += s.readAll();
        answered += reply.startsWith("HTTP/1.1 200") ? 1 : 0;
    }
    EXPECT_EQ(answered, 30);
    EXPECT_TRUE(svc.waitForLog(QRegularExpression(
        R"(HTTP: !! HTTPServerThread: Verbindungen abgewiesen: \d+ \(höchstens 4 zugleich je Adresse\)$)")));

    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    const QStringList shown = lines.filter(QStringLiteral("HTTP: Message:["));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_LE(shown.size(), 5) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.first().endsWith(QStringLiteral("Message:[x\\x0A%1]").arg(QString(254, u'm'))))
        << shown.first().toStdString();
    EXPECT_TRUE(lines.filter(QString(300, u'y')).isEmpty());
}

namespace {

// True when a connection to address:port is taken.
bool reaches(const char* address, quint16 port) {
    QTcpSocket s;
    s.connectToHost(QHostAddress(QLatin1String(address)), port);
    return s.waitForConnected(test_deadline(2000));
}

} // namespace

// The status page and the HTTP trigger listen on every address unless `ip` in their sections names
// an address or a name that resolves; an entry that is neither keeps them on 127.0.0.1 with a "!!"
// line (the trigger raises alarms without a login: never every address by mistake). 127.0.0.2
// stands for an address of the station's network, 127.0.0.1 for every other one.
TEST(StatusPageProcess, PageAndTriggerListenOnTheAddressTheirSectionsName) {
    struct Case {
        const char* ip;          // `ip` of both sections; nullptr: no key
        const char* reachable;   // an address that answers
        const char* unreachable; // an address that does not answer, or nullptr
        const char* line;        // the line of each section's key ("%1": the section), or nullptr
    };
    const Case cases[] = {
        {nullptr, "127.0.0.2", nullptr, nullptr},
        {"", "127.0.0.2", nullptr, nullptr},
        {"127.0.0.2", "127.0.0.2", "127.0.0.1", nullptr},
        {"localhost", "127.0.0.1", "127.0.0.2", "[%1] ip [localhost]: 127.0.0.1"},
        {"keine-adresse.invalid", "127.0.0.1", "127.0.0.2",
         "!! [%1] ip [keine-adresse.invalid] ist weder IP-Adresse noch auflösbarer Name: Server nur auf "
         "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip ? c.ip : "(no key)");
        const quint16 page = free_port();
        const quint16 trigger = free_port();
        ASSERT_TRUE(page && trigger);
        const QString ip = c.ip ? QStringLiteral("ip=%1\n").arg(QLatin1String(c.ip)) : QString();
        ServiceProcess svc;
        ASSERT_TRUE(svc.start(
            page_konfig(page, ip + QStringLiteral("[httptrigger]\naktiv=1\nport=%1\n").arg(trigger) + ip)));
        ASSERT_TRUE(svc.waitForLog(QStringLiteral("ACTIONList aktiv"))) << svc.stderrText().toStdString();
        for (const quint16 port : {page, trigger}) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return reaches(c.reachable, port); }, test_deadline(20000)))
                << port;
            if (c.unreachable)
                EXPECT_FALSE(reaches(c.unreachable, port)) << port;
            else
                EXPECT_TRUE(reaches("127.0.0.1", port)) << port;
        }
        EXPECT_EQ(svc.stop(), 0);
        const QStringList lines = svc.logLines();
        for (const char* section : {"httpserver", "httptrigger"}) {
            const QStringList about = lines.filter(QStringLiteral("[%1] ip [").arg(QLatin1String(section)));
            ASSERT_EQ(about.size(), c.line ? 1 : 0) << section << '\n' << lines.join('\n').toStdString();
            if (c.line) {
                EXPECT_TRUE(about.first().endsWith(QString::fromUtf8(c.line).arg(QLatin1String(section))))
                    << about.first().toStdString();
            }
        }
    }
}

TEST(StatusPageProcess, PortsInUseAreLoggedAndTheServiceRunsOn) {
    QTcpServer taken_page, taken_trigger;
    ASSERT_TRUE(taken_page.listen(QHostAddress::Any, free_port()));
    ASSERT_TRUE(taken_trigger.listen(QHostAddress::Any, free_port()));
    ServiceProcess svc;
    ASSERT_TRUE(svc.start(
        page_konfig(taken_page.serverPort(),
                    QStringLiteral("[httptrigger]\naktiv=1\nport=%1\n").arg(taken_trigger.serverPort()))));
    EXPECT_TRUE(svc.waitForLog(
        QStringLiteral("HTTP: !!! Port [%1] kann nicht geöffnet werden").arg(taken_page.serverPort())));
    EXPECT_TRUE(
        svc.waitForLog(QStringLiteral("starte HTTPTriggerServer:[%1]").arg(taken_trigger.serverPort())));
    EXPECT_TRUE(svc.waitForLog(QStringLiteral("HTTPTRIGGERSERVER: !!! Port [%1] kann nicht geöffnet werden")
                                   .arg(taken_trigger.serverPort())));
    EXPECT_TRUE(svc.waitForLog(QStringLiteral("ACTIONList aktiv")));
    EXPECT_TRUE(svc.running());
    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    const qsizetype trigger =
        lines.indexOf(QRegularExpression(QStringLiteral(".*beende HTTPTriggerServerThread$")));
    const qsizetype page = lines.indexOf(QRegularExpression(QStringLiteral(".*beende HTTPServerThread$")));
    EXPECT_GE(trigger, 0);
    EXPECT_GT(page, trigger);
}

TEST(HttpTriggerProcess, ActiveRowsReachTheAlarmApiInTokenOrder) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    ServiceProcess svc;
    {
        const QString file = svc.programDir() + "bvwins.mdb";
        run_service_migration(file, TMigrationSwitches{}, [](const QString&) {});
        TDM_service db;
        db.open(file, [](const QString&) {});
        db.exec("INSERT INTO httptrigger (ID, BEZEICHNUNG, PORT, AKTIV, CHECKINTERVAL) VALUES "
                "(1, 'Tor', '01', 1, 0), (2, 'Halle', '02', 1, 0), (3, 'Aus', '03', 0, 0), (4, 'Test', '04', "
                "1, 600)");
        const struct {
            int trigger;
            const char* group;
        } links[] = {{2, "H1"}, {1, "T1"}, {1, "T2"}, {3, "A1"}, {4, "P1"}};
        for (const auto& l : links)
            db.exec("INSERT INTO api_httptrigger (APIKEY, GRUPPENKUERZEL, HTTPTRIGGERID, NACHRICHT, AKTIV, "
                    "DELAY) "
                    "VALUES ('KEYS123456-station', :G, :T, 'Trigger', 1, 0)",
                    {{"G", QString::fromLatin1(l.group)}, {"T", l.trigger}});
        db.close();
    }
    const quint16 port = free_port();
    ASSERT_TRUE(
        svc.start(QStringLiteral("[debug]\nlevel=3\n[httpserver]\naktiv=0\n[httptrigger]\naktiv=1\nport=%1\n"
                                 "[traffic]\nurl=%2\nsendername=FF Test\n")
                      .arg(port)
                      .arg(api.url())));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("starte HTTPTriggerServer:[%1]").arg(port)));
    QTcpSocket client;
    QByteArray reply;
    // The server listens in its own thread once its start line is out: try until it answers.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            client.abort();
            client.connectToHost(QHostAddress::LocalHost, port);
            if (!client.waitForConnected(1000))
                return false;
            client.write("GET /x/port02/port03/port99/port04/port01?port05 HTTP/1.1\r\nHost: a\r\n"
                         "Connection: close\r\n\r\n");
            while (client.waitForReadyRead(test_deadline(10000)))
                reply += client.readAll();
            return true;
        },
        test_deadline(20000)));
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 ")) << reply.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.requests().size() >= 3; }, test_deadline(20000)))
        << svc.logLines().join('\n').toStdString();
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("HTTPTriggerServer [port01] => [01]")));
    EXPECT_EQ(svc.stop(), 0);
    QStringList groups;
    for (const QJsonObject& r : api.requests()) {
        const QJsonObject body = QJsonDocument::fromJson(r.value("body").toString().toUtf8()).object();
        EXPECT_EQ(body.value("action").toString(), "triggergroupalarm");
        groups << body.value("kuerzel").toString();
    }
    groups.sort(); // different groups go side by side: their order is not defined
    EXPECT_EQ(groups, (QStringList{"H1", "T1", "T2"}));
    const QStringList lines = svc.logLines();
    EXPECT_EQ(lines.filter(QStringLiteral("kein Alarm, nur Update")).size(), 1);
    EXPECT_FALSE(
        lines
            .filter(QStringLiteral(
                "HTTPTRIGGERSERVER: CommandGet:[/x/port02/port03/port99/port04/port01] von [127.0.0.1]"))
            .isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("port05")).isEmpty());
}

namespace {

// tests/peers/browser_driver.py: one command, one answer line.
class BrowserDriver {
public:
    bool start(const QString& profile) {
        process_.setProgram(QStringLiteral("python3"));
        process_.setArguments({QStringLiteral(BVWINS_SOURCE_DIR "/tests/peers/browser_driver.py"),
                               QStringLiteral("--profile"), profile});
        process_.start();
        return process_.waitForStarted(test_deadline(30000));
    }
    ~BrowserDriver() {
        if (process_.state() != QProcess::NotRunning) {
            command(QStringLiteral("QUIT"), 30000);
            if (!process_.waitForFinished(test_deadline(30000))) {
                process_.kill();
                process_.waitForFinished(5000);
            }
        }
    }
    QString command(const QString& line, int ms = 90000) {
        process_.write((line + u'\n').toUtf8());
        QDeadlineTimer deadline(test_deadline(ms));
        while (!process_.canReadLine() && !deadline.hasExpired())
            QTest::qWait(50);
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    // The page's background colour becomes `colour` within the deadline.
    QString wait_background(const QString& colour, int seconds = 30) {
        return command(QStringLiteral("WAIT %1 %2 document.body.style.backgroundColor.replace(/ /g, '')")
                           .arg(test_deadline(seconds))
                           .arg(colour));
    }
    QString wait_services_contain(const QString& text, int seconds = 30) {
        return command(
            QStringLiteral("WAIT %1 true document.getElementById('services').innerHTML.includes('%2')")
                .arg(test_deadline(seconds))
                .arg(text));
    }

private:
    QProcess process_;
};

} // namespace

TEST(StatusPageBrowser, PageFollowsADecoderLiveAndTurnsRedWhenTheServiceStops) {
    if (!QFile::exists(QStringLiteral("/usr/bin/chromium")))
        GTEST_SKIP() << "chromium is not installed";
    const quint16 page = free_port();
    const quint16 decoder_port = free_port();
    ServiceProcess svc;
    ASSERT_TRUE(svc.start(
        page_konfig(page, QStringLiteral("[fms32]\naktiv=1\nhost=127.0.0.1\nport=%1\n").arg(decoder_port))));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("HTTP-Server aktiv, Port [%1]").arg(page)));

    QTemporaryDir profile;
    BrowserDriver browser;
    ASSERT_TRUE(browser.start(profile.path()));
    ASSERT_TRUE(browser.command(QStringLiteral("OPEN http://127.0.0.1:%1/").arg(page)).startsWith("OK"));
    EXPECT_EQ(browser.wait_background(QStringLiteral("white")), QStringLiteral("OK"));
    // A mark that a reload would wipe out.
    ASSERT_EQ(browser.command(QStringLiteral("WAIT 5 1 (window.bv_mark = 1)")), QStringLiteral("OK"));

    // The stand-in decoder comes up: its entry turns ONLINE without a reload.
    DecoderServerProcess fms32;
    ASSERT_TRUE(fms32.start({"--kind", "fms32"}, decoder_port));
    EXPECT_EQ(browser.wait_services_contain(QStringLiteral("FMS32 ONLINE")), QStringLiteral("OK"));
    const QString shot = QStringLiteral(BVWINS_BINARY_DIR "/tests/service/http/status_page.png");
    EXPECT_EQ(browser.command(QStringLiteral("SCREENSHOT %1").arg(shot)), QStringLiteral("OK"));
    EXPECT_TRUE(QFile(shot).size() > 0);

    // ... and OFFLINE once it goes away.
    ASSERT_TRUE(fms32.command("CLOSE"));
    ASSERT_TRUE(fms32.command("PAUSE"));
    EXPECT_EQ(browser.wait_services_contain(QStringLiteral("FMS32 OFFLINE")), QStringLiteral("OK"));
    EXPECT_EQ(browser.command(QStringLiteral("WAIT 5 1 window.bv_mark")), QStringLiteral("OK"))
        << "the page was not reloaded in between";
    EXPECT_EQ(browser.wait_background(QStringLiteral("white")), QStringLiteral("OK"));

    EXPECT_EQ(svc.stop(), 0);
    EXPECT_EQ(browser.wait_background(QStringLiteral("rgb(245,183,177)")), QStringLiteral("OK"));
}

// The page served for "/" now, or an empty text.
QByteArray get_page(quint16 port) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(test_deadline(5000)))
        return {};
    s.write("GET /?refresh=0 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    while (s.waitForReadyRead(test_deadline(5000)))
        reply += s.readAll();
    return reply + s.readAll();
}

// A simulated IO-Warrior box: the IOW entry of the page shows it ONLINE.
TEST(StatusPageProcess, IowEntryShowsASimulatedBoxOnline) {
    QTemporaryDir sim;
    ASSERT_TRUE(sim.isValid());
    ASSERT_TRUE(QDir(sim.path()).mkpath("1"));
    const std::pair<const char*, const char*> files[] = {
        {"product", "1501"}, {"serial", "0000AAAA"}, {"in", "00 FF FF"}};
    for (const auto& [name, content] : files) {
        QFile f(sim.path() + "/1/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const quint16 page = free_port();
    ServiceProcess svc;
    svc.setEnv(QStringLiteral("BVWINS_IOW_SIM_DIR"), sim.path());
    ASSERT_TRUE(svc.start(page_konfig(page, QStringLiteral("[iow]\naktiv=1\n"))));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("HTTP-Server aktiv, Port [%1]").arg(page)));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("IOW-Anzahl [")));
    QByteArray html;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            html = get_page(page);
            return html.contains("<li class=\"bg_green\">IOW ONLINE</li>");
        },
        test_deadline(20000)))
        << html.toStdString();
    EXPECT_EQ(svc.stop(), 0);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
