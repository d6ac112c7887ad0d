// The CULT servers of the running service: a test writes raw telegrams to them over loopback and
// waits for the intakes' lines in the service log.

#include "tests/service/cult/raw_client.h"
#include "tests/support/free_port.h"
#include "tests/support/service_process.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

QByteArray frame(const QByteArray& telegram) {
    return "\x02" + telegram + "\x03";
}

QString cult_konfig(int level, quint16 p1, quint16 p2, quint16 p3) {
    return QStringLiteral("[debug]\nlevel=%1\n[cult]\naktiv=1\nip=127.0.0.1\nport=%2\n"
                          "aktiv2=1\nip2=localhost\nport2=%3\naktiv3=1\nip3=127.0.0.1\nport3=%4\n")
        .arg(level)
        .arg(p1)
        .arg(p2)
        .arg(p3);
}

class CultProcess : public ::testing::Test {
protected:
    void SetUp() override {
        for (quint16& p : ports_)
            p = free_port();
        ASSERT_TRUE(svc_.start(cult_konfig(3, ports_[0], ports_[1], ports_[2])));
        // The three servers log their listen lines in any order; each client connects with the
        // suite's deadline, since a server may log its line before it listens.
        for (const QString& line : {QStringLiteral("Listen on IP:[127.0.0.1:%1]").arg(ports_[0]),
                                    QStringLiteral("Listen on IP:[localhost:%1]").arg(ports_[1]),
                                    QStringLiteral("Listen on IP:[127.0.0.1:%1]").arg(ports_[2])})
            ASSERT_TRUE(svc_.waitForLog(line)) << line.toStdString() << svc_.stderrText().toStdString();
    }
    // A connected client that has received the greeting.
    void greet(RawClient& c, quint16 port) {
        ASSERT_TRUE(c.connect(port));
        EXPECT_EQ(c.read(9), QByteArray("BV-WinS\r\n"));
    }

    ServiceProcess svc_;
    quint16 ports_[3] = {};
};

TEST_F(CultProcess, TelegramsReachTheirIntakes) {
    RawClient a;
    greet(a, ports_[0]);
    ASSERT_TRUE(svc_.waitForLog("CULT: OnConnect IP:127.0.0.1"));

    // two frames in one write, in their order
    ASSERT_TRUE(a.send(frame("1|T|x|25832") + frame("1|F|40211234|3")));
    ASSERT_TRUE(svc_.waitForLog("alarm_zvei_add:[25832][0][]"));
    ASSERT_TRUE(svc_.waitForLog("alarm_fms_add [40211234][3][0][]"));
    // an ETX before any STX delivers nothing; the frame after it is delivered
    ASSERT_TRUE(a.send("\x03" + frame("1|T|x|11111")));
    ASSERT_TRUE(svc_.waitForLog("alarm_zvei_add:[11111][0][]"));
    // a frame split over two writes, the first read on its own
    ASSERT_TRUE(a.send("\x02"
                       "1|T|x|222"));
    ASSERT_TRUE(svc_.waitForLog("CULT: raw-input \\x021|T|x|222"));
    ASSERT_TRUE(a.send("22\x03"));
    ASSERT_TRUE(svc_.waitForLog("alarm_zvei_add:[22222][0][]"));
    // TETRA: ITSI and OPTA ignored, a valid and an unknown status
    ASSERT_TRUE(a.send(frame("1|TET|x|ITSI|1|2") + frame("1|TET|x|OPTA|1|2")));
    ASSERT_TRUE(svc_.waitForLog("CULT: OPTA ignoriere"));
    ASSERT_TRUE(a.send(frame("1|TET|x|Status|9|1234567|8003")));
    ASSERT_TRUE(svc_.waitForLog("alarm_fms_issi_add [1234567][1]"));
    ASSERT_TRUE(a.send(frame("1|TET|x|Status|9|1234568|8002")));
    ASSERT_TRUE(svc_.waitForLog("CULT: ungültiger Status []"));
    // a telegram too short for its kind, and the next one as usual
    ASSERT_TRUE(a.send(frame("1|TET|x|SDS|1001")));
    ASSERT_TRUE(svc_.waitForLog("!!! Error cult_dataevent: [Feld 5 fehlt, 5 Felder]"));
    ASSERT_TRUE(a.send(frame("1|T|x|33333")));
    ASSERT_TRUE(svc_.waitForLog("alarm_zvei_add:[33333][0][]"));

    // ENQ and ACK alone are answered; ENQ with more is not
    ASSERT_TRUE(a.send("\x05"));
    EXPECT_EQ(a.read(3), QByteArray("\x06\r\n"));
    ASSERT_TRUE(a.send("\x05x"));
    ASSERT_TRUE(svc_.waitForLog("CULT: raw-input \\x05x"));
    ASSERT_TRUE(a.send("\x06"));
    EXPECT_EQ(a.read(3), QByteArray("\x05\r\n"));

    // a second client beside the first, and the second and third server
    RawClient b, c, d;
    greet(b, ports_[0]);
    greet(c, ports_[1]);
    greet(d, ports_[2]);
    ASSERT_TRUE(svc_.waitForLogCount("CULT: OnConnect IP:127.0.0.1", 4));
    ASSERT_TRUE(b.send(frame("1|T|x|44444")));
    ASSERT_TRUE(c.send(frame("1|T|x|55555")));
    ASSERT_TRUE(d.send(frame("1|T|x|66666")));
    ASSERT_TRUE(a.send(frame("1|T|x|77777")));
    for (const char* code : {"44444", "55555", "66666", "77777"})
        EXPECT_TRUE(svc_.waitForLog(QStringLiteral("alarm_zvei_add:[%1][0][]").arg(code))) << code;
    b.close();
    ASSERT_TRUE(svc_.waitForLog("CULT: OnDisconnect IP:127.0.0.1"));

    EXPECT_EQ(svc_.stop(), 0);
    const QStringList lines = svc_.logLines();
    EXPECT_EQ(lines.filter("alarm_zvei_add:[").size(), 8);
    EXPECT_EQ(lines.filter("TETRA: tetrastatus2FMSstatus [8003]=>[1]").size(), 1);
    EXPECT_EQ(lines.filter("!!!").size(), 1) << lines.filter("!!!").join('\n').toStdString();
    // the order of the two frames of one write
    EXPECT_LT(lines.indexOf(QRegularExpression(".*alarm_zvei_add:\\[25832\\].*")),
              lines.indexOf(QRegularExpression(".*alarm_fms_add \\[40211234\\].*")));
}

TEST(CultRetry, PortInUseIsListenedOnAfterTheRetry) {
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost));
    const quint16 port = occupant.serverPort();
    ServiceProcess svc;
    ASSERT_TRUE(svc.start(QStringLiteral("[cult]\naktiv=1\nip=127.0.0.1\nport=%1\n").arg(port)));
    ASSERT_TRUE(svc.waitForLog("CULT: !! createConnection:[")) << svc.stderrText().toStdString();
    occupant.close();
    // the next attempt comes 20 s after the first
    ASSERT_TRUE(svc.waitForLogCount(QStringLiteral("CULT: createConnection on IP:[127.0.0.1:%1]").arg(port),
                                    2, 60000));
    RawClient client;
    ASSERT_TRUE(client.connect(port));
    EXPECT_EQ(client.read(9), QByteArray("BV-WinS\r\n"));
    EXPECT_EQ(svc.stop(), 0);
    EXPECT_EQ(svc.logLines().filter("CULT: !! createConnection:[").size(), 1);
}

} // namespace
