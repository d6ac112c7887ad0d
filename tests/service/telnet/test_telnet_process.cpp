// The telnet source end to end: "trigger" on the running service's console, a real database and
// the stand-in alarm API.
#include "tests/common/alarmapi/alarm_api_standin.h"
#include "tests/service/consoles/socket_helpers.h"
#include "tests/service/telnet/telnet_rows.h"
#include "tests/support/free_port.h"
#include "tests/support/program_database.h"
#include "tests/support/service_process.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace console_test;

QByteArray command(QTcpSocket& s, const QByteArray& line) {
    s.write(line + "\r\n");
    return read_reply(s);
}

// Index of the first line from `from` on that contains `part`, or -1.
qsizetype line_of(const QStringList& lines, const QString& part, qsizetype from = 0) {
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines[i].contains(part))
            return i;
    return -1;
}

TEST(TelnetSourceProcess, TriggerRaisesTheRowsOfItsIdentifier) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    ServiceProcess svc;
    TMigrationSwitches switches;
    switches.telnet = true;
    prepare_program_database(svc.programDir(), switches, [](TDM_service& db) {
        insert_telnet_rows([&db](const QString& sql, const QVariantMap& params) { db.exec(sql, params); });
    });
    const quint16 port = free_port();
    ASSERT_TRUE(svc.start(QStringLiteral("[debug]\nlevel=2\n[telnet]\naktiv=1\nshow=1\nport=%1\n"
                                         "[alarm]\ndoppel_timeout=600\n[traffic]\nurl=%2\n")
                              .arg(port)
                              .arg(api.url())));
    ASSERT_TRUE(svc.waitForLog("ACTIONList aktiv")) << svc.stderrText().toStdString();
    auto c = connect_to(port);
    ASSERT_TRUE(c);
    read_reply(*c); // the banner

    EXPECT_EQ(command(*c, "trigger 123 Brand im Hof"), "OK Trigger [123 Brand im Hof]\r\n\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.requests().size() >= 1; }, test_deadline(15000)))
        << svc.logLines().join('\n').toStdString();
    // The same again within the double window: logged, nothing sent.
    EXPECT_EQ(command(*c, "trigger 123 Brand im Hof"), "OK Trigger [123 Brand im Hof]\r\n\r\n");
    EXPECT_TRUE(svc.waitForLog("Doppelalarm (ignoriert):123 [Brand im Hof]"));
    // The expression misses: nothing sent, its action lists still asked for.
    command(*c, "trigger Beta Wasser");
    EXPECT_TRUE(svc.waitForLog("regex nicht erfolgreich"));
    EXPECT_TRUE(svc.waitForLog("alarm_actionlist_to_api:[TELNET][2][Wasser]"));
    // A test row updates only.
    command(*c, "trigger Probe Test");
    EXPECT_TRUE(svc.waitForLog("kein Alarm, nur Update"));
    // Without a blank the identifier is empty.
    command(*c, "trigger Probealarm");
    // "tcptest": the telnet telegram first, then the sample SDS.
    command(*c, "trigger tcptest");
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.requests().size() >= 3; }, test_deadline(15000)))
        << svc.logLines().join('\n').toStdString();
    EXPECT_TRUE(svc.waitForLog("OK SDS Alarm:"));
    EXPECT_EQ(svc.stop(), 0);

    EXPECT_EQ(api.group_alarms(),
              (QStringList{"G1 Telnet Brand im Hof", "G5 Telnet Probealarm", "G5 Telnet tcptest"}));
    const QStringList lines = svc.logLines();
    const qsizetype first = line_of(lines, "alarm_telnet_add:[123] [Brand im Hof]");
    ASSERT_GE(first, 0) << lines.join('\n').toStdString();
    qsizetype at = first;
    for (const char* next : {"OK Alarm:123", "alarm_telnet_search:[123] [Brand im Hof]", "normaler Alarm",
                             "alarm_telnet_to_api:[1][Brand im Hof]"}) {
        at = line_of(lines, next, at + 1);
        EXPECT_GE(at, 0) << next;
    }
    EXPECT_GE(line_of(lines, "alarm_telnet_search:[] [Probealarm]"), 0);
    const qsizetype telegram = line_of(lines, "alarm_telnet_search:[] [tcptest]");
    const qsizetype sds = line_of(lines, "OK SDS Alarm:");
    EXPECT_GE(telegram, 0);
    EXPECT_GT(sds, telegram);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
