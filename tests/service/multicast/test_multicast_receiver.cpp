// The multicast receiver in the test's process: it joins a group on the loopback interface and
// decodes what a sender there sends, with the test's clock for the header window. The group is not
// 224.0.0.1, to which every interface belongs, so a missing join would show.

#include "service/receivers/multicast/multicast_receive_thread.h"
#include "tests/service/cult/radio_print.h"
#include "tests/service/multicast/multicast_sender.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/free_port.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString Group = QStringLiteral("239.255.81.7");
const QByteArray Header = "+CTSDSR: 12,2621234567,0,2627654321,1,96\r\n";
const QByteArray Data = "020150726F6265616C61726D\r\n";
const TRadioTelegram Probe =
    TSdsTelegram{"12", "02", "2621234567", "0", "2627654321", "1", "Probealarm", asTETRA};

struct Receiver {
    explicit Receiver(const QString& filter = QString())
        : receiver(ctx, Group, port, QString(), filter, [] {
              std::array<bool, 16> fzg{};
              fzg[1] = true;
              return fzg;
          }()) {
        QObject::connect(&receiver, &TMulticastReceiveThread::Telegram,
                         [this](const TRadioTelegram& t) { telegrams << t; });
        QObject::connect(&receiver, &TMulticastReceiveThread::LoggingData,
                         [this](const QString& t) { log << t; });
    }
    bool wait_telegrams(int n) {
        QTRY_LOOP_IMPL(telegrams.size() >= n, test_deadline(10000), 20);
        return telegrams.size() >= n;
    }
    bool wait_log(const QString& line) {
        QTRY_LOOP_IMPL(log.contains(line), test_deadline(10000), 20);
        return log.contains(line);
    }

    // What the receiver emits outlives it: its destructor still logs.
    QList<TRadioTelegram> telegrams;
    QStringList log;
    FakePipelineContext ctx;
    // The receiver copies the level when it is created.
    const bool level_set = (ctx.set_debug_level(1), true);
    quint16 port = free_port();
    TMulticastReceiveThread receiver;
};

// Whether this machine lets a socket join a group on its loopback interface.
bool loopback_joins() {
    QUdpSocket probe;
    if (!probe.bind(QHostAddress(QHostAddress::AnyIPv4), 0, QUdpSocket::ShareAddress))
        return false;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces())
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack) &&
            probe.joinMulticastGroup(QHostAddress(Group), iface))
            return true;
    return false;
}

class MulticastReceiver : public ::testing::Test {
protected:
    void SetUp() override {
        if (!loopback_joins())
            GTEST_SKIP() << "this machine refuses to join a multicast group on its loopback interface";
    }
};

TEST_F(MulticastReceiver, DecodesReportsFromTheGroup) {
    Receiver r;
    r.receiver.start();
    EXPECT_EQ(r.receiver.status(), stONLINE);
    EXPECT_TRUE(r.log.contains(QStringLiteral("not connected, try connect [%1][%2]").arg(Group).arg(r.port)));
    EXPECT_EQ(r.log.filter(QStringLiteral("Multicast-Gruppe [%1]:[%2] beigetreten, ").arg(Group).arg(r.port))
                  .size(),
              1);
    MulticastSender sender(Group, r.port);
    ASSERT_TRUE(sender.ok());

    // header and data in one datagram
    ASSERT_TRUE(sender.send(Header + Data));
    ASSERT_TRUE(r.wait_telegrams(1));
    EXPECT_EQ(r.telegrams.last(), Probe);
    EXPECT_EQ(r.ctx.lines_equal("data SDS: [12][02][2621234567][0][2627654321][1][Probealarm]"), 1);

    // a datagram without line end, joined with the next
    ASSERT_TRUE(sender.send(Header + "0201"));
    ASSERT_TRUE(r.wait_log("! kein LF am Ende, speichere"));
    ASSERT_TRUE(sender.send("50726F6265616C61726D\r\n"));
    ASSERT_TRUE(r.wait_telegrams(2));
    EXPECT_EQ(r.telegrams.last(), Probe);

    // a held header, used within 5 s and refused after it
    ASSERT_TRUE(sender.send(Header));
    ASSERT_TRUE(r.wait_log("+CTSDSR: gefunden, speichere"));
    r.ctx.advance_ms(5000);
    ASSERT_TRUE(sender.send(Data));
    ASSERT_TRUE(r.wait_telegrams(3));
    ASSERT_TRUE(sender.send(Header));
    ASSERT_TRUE(r.wait_telegrams(3));
    QTRY_LOOP_IMPL(r.log.count("+CTSDSR: gefunden, speichere") == 2, test_deadline(10000), 20);
    r.ctx.advance_ms(5001);
    ASSERT_TRUE(sender.send(Data));
    ASSERT_TRUE(r.wait_log("!! einzelne Zeile, Zeitspanne überschritten"));

    // a status SDS goes to the status branch by the calling identity
    ASSERT_TRUE(sender.send("+CTSDSR: 13,2621234567,0,2627654321,0,16\r\n8003\r\n"));
    ASSERT_TRUE(r.wait_telegrams(4));
    EXPECT_EQ(r.telegrams.last(), TRadioTelegram(TFmsIssiTelegram{"2621234567", "1"}));
    EXPECT_EQ(r.ctx.lines_with("data FMS: [13]"), 1);
    EXPECT_EQ(r.telegrams.size(), 4);

    r.receiver.stop();
    EXPECT_EQ(r.receiver.status(), stOFFLINE);
    EXPECT_TRUE(r.log.contains("DoTerminate fertig"));
}

TEST_F(MulticastReceiver, FilterKeepsOnlyReportsThatContainIt) {
    Receiver r(QStringLiteral("2627654321"));
    r.receiver.start();
    MulticastSender sender(Group, r.port);
    ASSERT_TRUE(sender.ok());
    ASSERT_TRUE(sender.send("+CTSDSR: 12,2621234567,0,2620000000,1,96\r\n" + Data));
    ASSERT_TRUE(r.wait_log("Filter gesetzt:[2627654321]"));
    ASSERT_TRUE(sender.send(Header + Data));
    ASSERT_TRUE(r.wait_telegrams(1));
    EXPECT_EQ(r.telegrams, QList<TRadioTelegram>({Probe}));
}

TEST(MulticastJoin, AFailedJoinIsLoggedOnceUntilOneSucceeds) {
    FakePipelineContext ctx;
    QStringList log;
    // not a multicast address: every check fails the same way
    TMulticastReceiveThread receiver(ctx, QStringLiteral("127.0.0.1"), free_port(), QString(), QString(), {});
    QObject::connect(&receiver, &TMulticastReceiveThread::LoggingData,
                     [&log](const QString& t) { log << t; });
    receiver.start();
    // the second check, 10 s after the first
    QTRY_LOOP_IMPL(log.filter("not connected, try connect").size() >= 2, test_deadline(30000), 50);
    ASSERT_EQ(log.filter("not connected, try connect").size(), 2);
    EXPECT_EQ(log.filter(QRegularExpression(
                             "^!! Multicast-Gruppe \\[127\\.0\\.0\\.1\\]:\\[\\d+\\] nicht beigetreten: "))
                  .size(),
              1)
        << log.join('\n').toStdString();
    EXPECT_EQ(receiver.status(), stOFFLINE);
}

} // namespace

// The sockets, the name look-up and the event loops of the tests need an application object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
