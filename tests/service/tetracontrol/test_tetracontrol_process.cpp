// The TetraControl client of the running service against the live-feed stand-in, and the stop of
// the radio-network receivers in their order.

#include "tests/service/tetracontrol/tetracontrol_server_process.h"
#include "tests/support/free_port.h"
#include "tests/support/service_process.h"

#include <gtest/gtest.h>

namespace {

TEST(TetraControlProcess, StatusReachesTheIssiIntake) {
    TetraControlServerProcess server;
    ASSERT_TRUE(server.start());
    ServiceProcess svc;
    ASSERT_TRUE(svc.start(
        QStringLiteral("[debug]\nlevel=3\n[tetracontrol]\naktiv=1\nhost=127.0.0.1\nport=%1\ntoken=abc\n")
            .arg(server.port())));
    // The service's stderr is printed on failure, since a bad configuration or a start error shows
    // only there.
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("starte TetraControl [127.0.0.1]:[%1]").arg(server.port())))
        << svc.stderrText().toStdString();
    ASSERT_TRUE(server.waitFor("CONNECTED"));
    // The token value from the configuration becomes the bearer header of the WebSocket request.
    EXPECT_TRUE(server.allLines().contains("HEADER Authorization: Bearer abc"));
    ASSERT_TRUE(svc.waitForLog("TETRACONTROL: Connect"));
    EXPECT_TRUE(svc.waitForLog(
        QStringLiteral("TETRACONTROL: Handshake:[ws://127.0.0.1:%1/live.json").arg(server.port())));
    // The SSI comes as text and the status as a number; the intake line shows both as plain
    // digits.
    ASSERT_TRUE(server.command(R"(SEND {"type":"status","srcSSI":"4711","status":3})"));
    ASSERT_TRUE(svc.waitForLog("alarm_fms_issi_add [4711][3]"));
    // A message that is no JSON must only produce the data event's error line.
    ASSERT_TRUE(server.command("SEND nicht JSON"));
    ASSERT_TRUE(svc.waitForLog("!!! tetracontrol_dataevent ["));
    // Exit code 0 after the failed parse shows the bad message did not end the service.
    EXPECT_EQ(svc.stop(), 0);
}

// Three CULT receivers, TetraControl and multicast are started against ports nobody serves; the
// test only checks the order of the start and stop lines.
TEST(RadioReceiversStop, StopLinesInTheirOrder) {
    const quint16 p[3] = {free_port(), free_port(), free_port()};
    ServiceProcess svc;
    // The two "%4" markers both get the last free_port(), because QString::arg fills every
    // occurrence of the lowest marker left.
    ASSERT_TRUE(
        svc.start(QStringLiteral("[debug]\nlevel=99\n[cult]\naktiv=1\nip=127.0.0.1\nport=%1\n"
                                 "aktiv2=1\nip2=127.0.0.1\nport2=%2\naktiv3=1\nip3=127.0.0.1\nport3=%3\n"
                                 "[tetracontrol]\naktiv=1\nhost=127.0.0.1\nport=%4\n"
                                 "[multicast]\naktiv=1\nhost=239.255.81.9\nport=%4\n")
                      .arg(p[0])
                      .arg(p[1])
                      .arg(p[2])
                      .arg(free_port())));
    // Multicast's first connect attempt means the receivers are all running before stop is
    // requested.
    ASSERT_TRUE(svc.waitForLog("MULTICAST: not connected, try connect")) << svc.stderrText().toStdString();
    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    const QStringList expected = {
        QStringLiteral("starte CULT auf [127.0.0.1:%1]").arg(p[0]),
        QStringLiteral("starte CULT2 auf [127.0.0.1:%1]").arg(p[1]),
        QStringLiteral("starte CULT3 auf [127.0.0.1:%1]").arg(p[2]),
        "starte TetraControl [127.0.0.1]:[",
        "starte MultiCastReceiver [239.255.81.9]:[",
        "beende Dienst debug [4]",
        "beende CULTThread",
        "CULT: DoTerminate",
        "beende CULTThread2",
        "beende CULTThread3",
        "beende Dienst debug [5]",
        "beende TetraControlThread",
        "TETRACONTROL: DoTerminate fertig",
        "beende MulticastReceiveThread",
        "MULTICAST: DoTerminate fertig",
        "beende Dienst debug [6]",
    };
    // at is the index just past the last match, so each expected line is searched only after the
    // previous one; other lines may lie between them.
    qsizetype at = 0;
    for (const QString& want : expected) {
        qsizetype found = -1;
        for (qsizetype i = at; i < lines.size() && found < 0; ++i)
            if (lines[i].contains(want))
                found = i;
        // On failure the missing line and the whole log are printed, which shows where the order
        // broke.
        ASSERT_GE(found, 0) << "missing in order: " << want.toStdString() << "\n"
                            << lines.join('\n').toStdString();
        at = found + 1;
    }
    // "beende CULTThread" is left out of this check because, as a substring, it also matches the
    // lines of threads 2 and 3.
    for (const char* once : {"beende CULTThread2", "beende CULTThread3", "beende TetraControlThread",
                             "beende MulticastReceiveThread"})
        EXPECT_EQ(lines.filter(once).size(), 1) << once;
}

} // namespace
