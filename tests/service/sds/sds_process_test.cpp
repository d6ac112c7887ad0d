// "trigger tcptest" end to end: the running service takes the built-in sample SDS from its telnet
// console, matches it against a real database file and the stand-in alarm API receives the
// group alarms, the vehicle status and the text-processed message.
#include "../../common/alarmapi/alarm_api_standin.h"
#include "common/schema/service_migration.h"
#include "service/core/database/tdm_service.h"
#include "tests/service/consoles/socket_helpers.h"
#include "tests/support/free_port.h"
#include "tests/support/service_process.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

using namespace console_test;

namespace {

// The key is long enough that the last check can tell a part of it from the whole: the log may
// show "654321", but no line may hold "SDSK654321-whole".
const QString kKey = QStringLiteral("SDSK654321-whole-key");

QJsonObject body(const QJsonObject& request) {
    return QJsonDocument::fromJson(request.value("body").toString().toUtf8()).object();
}

} // namespace

// The database is seeded before the service starts, the sample is triggered twice over telnet, and
// the requests are checked only after the service has stopped, so no late request can be missed.
TEST(SdsProcess, TcptestSampleReachesTheAlarmApi) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    // free_port gives 0 when it finds no port, and the test stops there.
    const quint16 port = free_port();
    ASSERT_NE(port, 0);
    ServiceProcess svc;
    {
        // The test relies on the started service opening this file from its program directory, so
        // the schema and rows have to be in place before svc.start.
        const QString file = svc.programDir() + "bvwins.mdb";
        // The migration creates the tables that the inserts below need. Its log lines are dropped.
        run_service_migration(file, TMigrationSwitches{}, [](const QString&) {});
        TDM_service db;
        db.open(file, [](const QString&) {});
        // Row 1 (TYP 0) is an alarm row with '*' in every column, so any SDS matches it. Row 2
        // (TYP 1) is a status row; its SERVICE is empty, not '*'.
        db.exec(
            "INSERT INTO sds (ID, BEZEICHNUNG, SERVICE, PROTOCOL, CALLING_IDENTITY, CALLING_IDENTITY_TYPE, "
            "CALLED_IDENTITY, CALLED_IDENTITY_TYPE, TYP, STATUS, AKTIV) VALUES "
            "(1, 'alle', '*', '*', '*', '*', '*', '*', 0, '*', 1), "
            "(2, 'status', '', '*', '*', '*', '*', '*', 1, '*', 1)");
        // Every link carries the same APIKEY, KENNUNG and OPTA, so each request can be checked
        // against the same values whatever link it came from.
        const auto link = [&](int sdsid, const QString& group, const QString& nachricht, int aktiv, int tv) {
            db.exec("INSERT INTO api_sds (APIKEY, GRUPPENKUERZEL, SDSID, NACHRICHT, AKTIV, KENNUNG, OPTA, "
                    "TEXTVERARBEITUNGID) VALUES (:K, :G, :S, :N, :A, '40001111', 'KTW 1', :T)",
                    {{"K", kKey}, {"G", group}, {"S", sdsid}, {"N", nachricht}, {"A", aktiv}, {"T", tv}});
        };
        // Configuration 5 splits the text at CR LF. Its PARAMETER maps the names to I_STICHWORT
        // and I_ORT, which come back as the "stichwort" and "ort" fields of the TV request.
        db.exec("INSERT INTO textverarbeitung (ID, DELIMITER, PARAMETER, AKTIV, USE_COORDINATES) VALUES "
                "(5, 'CRLF', 'part1=I_STICHWORT|zuordnung_stichwort=I_STICHWORT|zuordnung_ort=I_ORT', 1, 0)");
        db.exec("INSERT INTO textverarbeitung_zeile (CONFIGID, TYP, LINE, ZUORDNUNG, AKTIV) VALUES "
                "(5, 0, 2, 'I_STICHWORT', 1), (5, 1, 0, 'I_ORT', 1)");
        db.exec(
            "UPDATE textverarbeitung_zeile SET KEYWORD='Abholort:', STARTKEYWORD='Abholort:' WHERE TYP=1");
        // Expected from these links: LZ1 gets its NACHRICHT with [TEXT] filled in, LZ2 gets its
        // fixed text, and LZ3 sends nothing because AKTIV is 0. TV (TEXTVERARBEITUNGID 5) goes
        // through text processing, and ST hangs on the status row 2.
        link(1, "LZ1", "SDS: [TEXT]", 1, 0);
        link(1, "LZ2", "Leitstelle", 1, 0);
        link(1, "LZ3", "inaktiv", 0, 0);
        link(1, "TV", "[TEXT]", 1, 5);
        link(2, "ST", "", 1, 0);
        // The file is closed before the service starts, so the test keeps no connection of its own
        // open while the service uses it.
        db.close();
    }
    ASSERT_TRUE(svc.start(QStringLiteral("[telnet]\naktiv=1\nport=%1\n[httpserver]\naktiv=0\n[ipc]\naktiv=0\n"
                                         "[traffic]\nurl=%2\nsendername=FF Test\n[debug]\nlevel=1\n"
                                         "[alarm]\ndoppel_timeout=600\n")
                              .arg(port)
                              .arg(api.url())));
    // The test waits for this log line before it connects, and prints the service's stderr if the
    // line never comes.
    ASSERT_TRUE(svc.waitForLog("ACTIONList aktiv")) << svc.stderrText().toStdString();
    auto c = connect_to(port);
    ASSERT_TRUE(c);
    // The greeting is read and thrown away, so the next reply read is the trigger's.
    read_reply(*c);
    c->write("trigger tcptest\r\n");
    EXPECT_EQ(read_reply(*c), "OK Trigger [tcptest]\r\n\r\n");
    // Four requests are expected in all: the group alarms for LZ1, LZ2 and TV, plus one setfms.
    // The wait lasts up to 20000 ms and prints the service log if it runs out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.requests().size() >= 4; }, 20000))
        << svc.logLines().join('\n').toStdString();
    // The same SDS again within the double time: it is dropped at the intake (before the console
    // replies), so nothing more is queued or sent.
    c->write("trigger tcptest\r\n");
    EXPECT_EQ(read_reply(*c), "OK Trigger [tcptest]\r\n\r\n");
    EXPECT_TRUE(svc.waitForLog("Doppelalarm (ignoriert)"));
    // A stop that returns 0 is the service's exit code after a clean shutdown.
    EXPECT_EQ(svc.stop(), 0);

    const QList<QJsonObject> requests = api.requests();
    // There are still exactly four requests after the second trigger, so the double added none.
    ASSERT_EQ(requests.size(), 4);
    QMap<QString, QJsonObject> by_group;
    int status = 0;
    // The setfms request is counted apart from the others. Every other request must be a
    // triggergroupalarm, and it is filed under its kuerzel.
    for (const QJsonObject& r : requests) {
        const QJsonObject b = body(r);
        EXPECT_EQ(b.value("apikey").toString(), kKey);
        if (b.value("action").toString() == "setfms") {
            ++status;
            EXPECT_EQ(b.value("kennung").toString(), "40001111");
            EXPECT_EQ(b.value("opta").toString(), "KTW 1");
            EXPECT_EQ(b.value("richtung").toString(), "0");
            continue;
        }
        EXPECT_EQ(b.value("action").toString(), "triggergroupalarm");
        by_group.insert(b.value("kuerzel").toString(), b);
    }
    EXPECT_EQ(status, 1);
    // QMap keeps its keys sorted, so the list comes out in that order. LZ3 is missing because its
    // link is inactive.
    ASSERT_EQ(by_group.keys(), (QStringList{"LZ1", "LZ2", "TV"}));
    // [TEXT] in "SDS: [TEXT]" is replaced by the sample, so the text starts with the prefix
    // followed by the sample's first line.
    EXPECT_TRUE(
        by_group["LZ1"].value("text").toString().startsWith("SDS: Integrierte Leitstelle Musterstadt\r\n"));
    EXPECT_EQ(by_group["LZ2"].value("text").toString(), "Leitstelle");
    const QJsonObject tv = by_group["TV"];
    // In the TV request both text and stichwort are the line picked by the TYP 0 rule, while ort
    // is the line found by the 'Abholort:' rule.
    EXPECT_EQ(tv.value("text").toString(), QString::fromUtf8("§Auftrag: Krankentransport KTP 1"));
    EXPECT_EQ(tv.value("stichwort").toString(), QString::fromUtf8("§Auftrag: Krankentransport KTP 1"));
    EXPECT_EQ(tv.value("ort").toString(), QString::fromUtf8("§ Musterweg 12, 12345 Musterstadt"));
    // raw keeps the whole sample as received. lat is absent because USE_COORDINATES is 0.
    EXPECT_TRUE(tv.value("raw").toString().startsWith("Integrierte Leitstelle Musterstadt\r\n"));
    EXPECT_FALSE(tv.contains("lat"));

    // No log line holds the whole key.
    const QStringList lines = svc.logLines();
    // Three "Alarm senden" lines, one per group alarm, show the key only by its part "654321". The
    // setfms request is not counted here.
    EXPECT_EQ(lines.filter("Alarm senden:654321|").size(), 3);
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains("SDSK654321-whole")) << line.toStdString();
}

int main(int argc, char** argv) {
    // QCoreApplication gives the event loop that QTest::qWaitFor and the console socket need.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
