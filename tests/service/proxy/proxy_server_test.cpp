// The proxy server against real loopback clients: login line, data lines to every client in
// order, the answer to a client's line, keep-alive lines, a taken port, a stalled client and a
// client's overlong line.

#include "service/receivers/proxy/proxy_thread.h"
#include "tests/service/proxy/raw_client.h"
#include "tests/support/qt_print.h"
#include "tests/support/wait_until.h"

#include <QCoreApplication>
#include <QMutex>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <QTime>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// A proxy on loopback with its lines collected; listening once `listen()` returns true.
struct ProxyRig {
    explicit ProxyRig(quint16 port = 0, int check_msec = 10000) {
        proxy.Faddress = QHostAddress(QHostAddress::LocalHost);
        proxy.Fport = port;
        proxy.Fstart_msec = 10;
        proxy.Fcheck_msec = check_msec;
        proxy.Fdebuglevel = 1;
        proxy.LoggingData = [this](const QString& line) {
            QMutexLocker lock(&mutex);
            lines << line;
        };
    }
    bool listen() {
        proxy.start();
        return wait_until([&] { return proxy.listening_port() != 0; });
    }
    QStringList log() const {
        QMutexLocker lock(&mutex);
        return lines;
    }
    int count(const QString& part) const { return static_cast<int>(log().filter(part).size()); }
    bool wait_line(const QString& part, int n = 1) {
        return wait_until([&] { return count(part) >= n; });
    }
    // A client that has got its login line (and so is known to the server).
    std::unique_ptr<TRawClient> client(int receive_buffer = 0) {
        const int before = count(QStringLiteral("TelnetServerConnect ["));
        auto c = std::make_unique<TRawClient>(proxy.listening_port(), receive_buffer);
        EXPECT_TRUE(c->connected());
        EXPECT_TRUE(wait_line(QStringLiteral("TelnetServerConnect [127.0.0.1]"), before + 1));
        return c;
    }

    mutable QMutex mutex;
    QStringList lines;
    TProxyThread proxy; // last: it ends before the log goes
};

TEST(ProxyServer, ClientsGetLoginThenEveryLineInOrder) {
    ProxyRig rig;
    ASSERT_TRUE(rig.listen());
    // No client yet: the line is logged and goes nowhere.
    rig.proxy.SendData(QStringLiteral("300:1:0:00000:1:"));
    auto a = rig.client();
    auto b = rig.client();
    EXPECT_EQ(a->line(), QStringLiteral("BV-WinS Proxy"));
    EXPECT_EQ(b->line(), QStringLiteral("BV-WinS Proxy"));

    const QStringList data{"300:1767268800:0:25123:1:", "320:1767268801:0:1234567:a:616263",
                           "310:1767268802:0:12345678:3::0::"};
    for (const QString& d : data)
        rig.proxy.SendData(d);
    for (TRawClient* c : {a.get(), b.get()})
        for (const QString& d : data)
            EXPECT_EQ(c->data_line(), d);
    EXPECT_EQ(rig.count(QStringLiteral("SendData [")), 4);
    EXPECT_TRUE(rig.log().contains(QStringLiteral("SendData [300:1:0:00000:1:]")));
}

// The answer names the time at which the connection began waiting for the line, not the time
// of the answer; an empty line follows.
TEST(ProxyServer, AnswerCarriesTheTimeTheWaitBegan) {
    ProxyRig rig;
    ASSERT_TRUE(rig.listen());
    const QTime before_connect = QTime::currentTime();
    auto c = rig.client();
    ASSERT_EQ(c->line(), QStringLiteral("BV-WinS Proxy"));
    const QTime after_login = QTime::currentTime();
    QThread::msleep(300); // a wait long enough to tell its start from its end on the clock
    const QTime before_send = QTime::currentTime();
    ASSERT_TRUE(c->send("x\r\n"));

    const QString answer = c->data_line();
    ASSERT_TRUE(answer.startsWith(QLatin1String("=> OK => "))) << answer.toStdString();
    const QTime began = QTime::fromString(answer.mid(9), QStringLiteral("hh:mm:ss:zzz"));
    ASSERT_TRUE(began.isValid()) << answer.toStdString();
    EXPECT_GE(began, before_connect.addMSecs(-1)) << answer.toStdString();
    EXPECT_LE(began, after_login) << answer.toStdString();
    EXPECT_LT(began, before_send) << answer.toStdString();
    EXPECT_EQ(c->line(), QString(""));

    // The next wait begins with the answer.
    ASSERT_TRUE(c->send("y\n"));
    const QTime second = QTime::fromString(c->data_line().mid(9), QStringLiteral("hh:mm:ss:zzz"));
    EXPECT_GE(second, before_send.addMSecs(-1000)) << second.toString().toStdString();
    EXPECT_GT(second, began);
}

TEST(ProxyServer, KeepAliveLinesCarryTheClock) {
    ProxyRig rig(0, 200);
    ASSERT_TRUE(rig.listen());
    auto c = rig.client();
    ASSERT_EQ(c->line(), QStringLiteral("BV-WinS Proxy"));
    for (int i = 0; i < 2; ++i) {
        const QString line = c->line();
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^=> \\d\\d:\\d\\d:\\d\\d:\\d\\d\\d$")).match(line).hasMatch())
            << line.toStdString();
    }
}

TEST(ProxyServer, TakenPortGivesOneStartLineAndNoSecondAttempt) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    ProxyRig rig(holder.serverPort(), 50);
    rig.proxy.start();
    ASSERT_TRUE(rig.wait_line(QStringLiteral("!!! start [")));
    rig.proxy.SendData(QStringLiteral("300:1:0:1:1:")); // only its line
    ASSERT_TRUE(rig.wait_line(QStringLiteral("SendData [300:1:0:1:1:]")));
    rig.proxy.stop();
    EXPECT_EQ(rig.count(QStringLiteral("!!! start [")), 1);
    EXPECT_EQ(rig.proxy.listening_port(), 0);
    EXPECT_TRUE(rig.log().contains(QStringLiteral("DoTerminate 2")));
}

// A client that never reads: SendData never waits for it; over the cap it is closed with its
// "!!! WriteLn" line, and the reading client gets every line whole and in order, also while it
// sends lines of its own.
TEST(ProxyServer, StalledClientIsDroppedAndTheOthersGetEveryLineWhole) {
    ProxyRig rig;
    ASSERT_TRUE(rig.listen());
    auto reader = rig.client();
    auto stalled = rig.client(4096);
    ASSERT_EQ(reader->line(), QStringLiteral("BV-WinS Proxy"));

    const QString filler(400, u'A');
    const int total = 12000; // about 5 MB: far more than the cap and every system buffer
    // The producer runs at most `ahead` lines before the reader, as a client that reads does; the
    // stalled client falls behind without bound.
    const int ahead = 500;
    std::atomic<int> received{0};
    std::atomic<bool> sent_all{false};
    std::thread producer([&] {
        for (int i = 0; i < total; ++i) {
            while (i - received.load() > ahead && !sent_all.load())
                QThread::msleep(1);
            rig.proxy.SendData(QStringLiteral("320:%1:0:1234567:a:%2").arg(i).arg(filler));
        }
        sent_all.store(true);
    });

    int next = 0;
    int answers = 0;
    QString bad;
    while (next < total && bad.isEmpty()) {
        if (next % 1000 == 0)
            reader->send("ping\r\n");
        const QString line = reader->line(30000);
        if (line.isNull()) {
            bad = QStringLiteral("no line after %1").arg(next);
        } else if (line.startsWith(QLatin1String("=> OK => "))) {
            ++answers;
            if (reader->line() != QLatin1String(""))
                bad = QStringLiteral("answer without its empty line");
        } else if (!TRawClient::is_keep_alive(line)) {
            if (line != QStringLiteral("320:%1:0:1234567:a:%2").arg(next).arg(filler))
                bad = QStringLiteral("line %1 cut or mixed: %2").arg(next).arg(line.left(60));
            received.store(++next);
        }
    }
    if (!bad.isEmpty())
        sent_all.store(true); // lets the producer finish without waiting for the reader
    producer.join();
    EXPECT_TRUE(bad.isEmpty()) << bad.toStdString();
    EXPECT_EQ(next, total);
    EXPECT_TRUE(sent_all.load());
    EXPECT_GE(answers, 1);
    EXPECT_EQ(rig.count(QStringLiteral("!!! WriteLn [127.0.0.1]")), 1)
        << rig.log().filter("!!!").join(u'\n').toStdString();
    EXPECT_TRUE(stalled->wait_closed(30000));
}

TEST(ProxyServer, OverlongClientLineClosesOnlyThatConnection) {
    ProxyRig rig;
    ASSERT_TRUE(rig.listen());
    auto other = rig.client();
    auto talker = rig.client();
    ASSERT_EQ(talker->line(), QStringLiteral("BV-WinS Proxy"));
    ASSERT_TRUE(talker->send(QByteArray(4096, 'z') + "\r\n")); // 4 KiB fits
    EXPECT_TRUE(talker->data_line().startsWith(QLatin1String("=> OK => ")));
    ASSERT_TRUE(talker->send(QByteArray(5000, 'z')));
    EXPECT_TRUE(talker->wait_closed());
    ASSERT_TRUE(rig.wait_line(QStringLiteral("!!! TelnetServerExecute [")));
    EXPECT_TRUE(rig.log()
                    .filter(QStringLiteral("!!! TelnetServerExecute ["))
                    .first()
                    .endsWith(QLatin1String("][127.0.0.1]")));

    rig.proxy.SendData(QStringLiteral("300:1:0:12345:1:"));
    EXPECT_EQ(other->line(), QStringLiteral("BV-WinS Proxy"));
    EXPECT_EQ(other->data_line(), QStringLiteral("300:1:0:12345:1:"));
}

TEST(ProxyServer, OutletOutlivesTheProxy) {
    std::shared_ptr<TProxyOutlet> outlet;
    {
        ProxyRig rig;
        ASSERT_TRUE(rig.listen());
        outlet = rig.proxy.outlet();
        EXPECT_TRUE(outlet->SendData(QStringLiteral("1")));
    }
    EXPECT_FALSE(outlet->SendData(QStringLiteral("2")));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
