// The multicast receiver of the running service: a status SDS and a text SDS sent to the group on
// the loopback interface reach the service's data event and the intakes.

#include "tests/service/multicast/multicast_sender.h"
#include "tests/support/free_port.h"
#include "tests/support/service_process.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(MulticastProcess, StatusSdsReachesTheIssiIntake) {
    const QString group = QStringLiteral("239.255.81.8");
    const quint16 port = free_port();
    ServiceProcess svc;
    ASSERT_TRUE(svc.start(
        QStringLiteral("[debug]\nlevel=1\n[multicast]\naktiv=1\nhost=%1\nport=%2\n").arg(group).arg(port)));
    ASSERT_TRUE(svc.waitForLog(QStringLiteral("starte MultiCastReceiver [%1]:[%2]").arg(group).arg(port)))
        << svc.stderrText().toStdString();
    ASSERT_TRUE(svc.waitForLog(
        QStringLiteral("MULTICAST: not connected, try connect [%1][%2]").arg(group).arg(port)));
    // The join's line, either way: the attempt's line comes before the join, and a datagram sent
    // before it would be lost.
    ASSERT_TRUE(svc.waitForLog(
        QRegularExpression(QStringLiteral(R"(MULTICAST: (!! )?Multicast-Gruppe \[%1\]:\[%2\] )")
                               .arg(QRegularExpression::escape(group))
                               .arg(port))))
        << svc.logLines().join(u'\n').toStdString();
    if (svc.waitForLog("MULTICAST: !! Multicast-Gruppe", 0))
        GTEST_SKIP() << "this machine refuses to join a multicast group: "
                     << svc.logLines().filter("!! Multicast").join("").toStdString();

    MulticastSender sender(QHostAddress(group).toString(), port);
    ASSERT_TRUE(sender.ok());
    // [tetra] fzg_1 is on by default: the decoder delivers the status 1
    ASSERT_TRUE(sender.send("+CTSDSR: 13,2621234567,0,2627654321,0,16\r\n8003\r\n"));
    ASSERT_TRUE(svc.waitForLog("data FMS: [13][80][2621234567]")) << svc.logLines().join(u'\n').toStdString();
    ASSERT_TRUE(svc.waitForLog("alarm_fms_issi_add [2621234567][1]"));
    ASSERT_TRUE(sender.send("+CTSDSR: 12,2621234567,0,2627654321,1,96\r\n020150726F6265616C61726D\r\n"));
    ASSERT_TRUE(svc.waitForLog("data SDS: [12][02][2621234567][0][2627654321][1][Probealarm]"));
    EXPECT_EQ(svc.stop(), 0);
    EXPECT_EQ(svc.logLines().filter("beende MulticastReceiveThread").size(), 1);
}

} // namespace
