// The proxy server against real loopback clients: login line, data lines to every client in
// order, the answer to a client's line, keep-alive lines, a taken port, a stalled client, a
// client's overlong line and the limits of all clients and of one client address.

#include "service/receivers/proxy/proxy_thread.h"
#include "service/receivers/tcp_keepalive.h"
#include "tests/service/proxy/raw_client.h"
#include "tests/support/accepted_socket.h"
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
#include <vector>

#include <sys/resource.h>

namespace {

// A proxy on loopback with its lines collected; listening once `listen()` returns true.
struct ProxyRig {
    explicit ProxyRig(quint16 port = 0, int check_msec = 10000) {
        proxy.Faddress = QHostAddress(QHostAddress::LocalHost);
        proxy.Fport = port;
        proxy.Fstart_msec = 10;
        proxy.Fcheck_msec = check_msec;
        proxy.Fdebuglevel = 1;
        // The clients' idle times on a clock the test moves ahead: 30 s without waiting for them.
        proxy.client_clock = [this, steady = steady_client_clock()] { return steady() + skew.load(); };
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
    std::unique_ptr<TRawClient> client(int receive_buffer = 0, const char* source = "127.0.0.1") {
        const QString connect_line = QStringLiteral("TelnetServerConnect [%1]").arg(QLatin1String(source));
        const int before = count(connect_line);
        auto c = std::make_unique<TRawClient>(proxy.listening_port(), receive_buffer, source);
        EXPECT_TRUE(c->connected());
        EXPECT_TRUE(wait_line(connect_line, before + 1));
        return c;
    }
    // n clients from `source` that the server closes before it sends them anything.
    void expect_refused(int n, const char* source) {
        std::vector<std::unique_ptr<TRawClient>> refused;
        for (int i = 0; i < n; ++i) {
            refused.push_back(std::make_unique<TRawClient>(proxy.listening_port(), 0, source));
            ASSERT_TRUE(refused.back()->connected());
        }
        for (const auto& r : refused) {
            EXPECT_TRUE(r->line(10000).isNull());
            EXPECT_TRUE(r->closed());
        }
    }
    // The clients refused in lines that end with `limit`, counted.
    int refused(const QString& limit) const {
        const QRegularExpression line(
            QStringLiteral("^!! Proxy-Server: Verbindungen abgewiesen: (\\d+) \\(%1\\)$")
                .arg(QRegularExpression::escape(limit)));
        int total = 0;
        for (const QString& l : log())
            if (const auto m = line.match(l); m.hasMatch())
                total += m.captured(1).toInt();
        return total;
    }

    mutable QMutex mutex;
    QStringList lines;
    std::atomic<qint64> skew{0}; // added to the clients' clock
    TProxyThread proxy;          // last: it ends before the log goes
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

// At most 16 clients (four each from four addresses): a further one is closed before it gets
// anything, the refusals are logged together, and a place that frees up takes the next client.
TEST(ProxyServer, SeventeenthClientIsRefusedAndRefusalsAreLoggedTogether) {
    ProxyRig rig;
    ASSERT_TRUE(rig.listen());
    const char* sources[] = {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"};
    std::vector<std::unique_ptr<TRawClient>> clients;
    for (int i = 0; i < TProxyThread::max_connections; ++i)
        clients.push_back(rig.client(0, sources[i / TProxyThread::max_per_address]));
    rig.expect_refused(20, "127.0.0.5");
    // The first refusal at once, the others within the next second, together.
    ASSERT_TRUE(wait_until([&] { return rig.refused(QStringLiteral("höchstens 16 zugleich")) == 20; }))
        << rig.log().join(u'\n').toStdString();
    EXPECT_LE(rig.count(QStringLiteral("Verbindungen abgewiesen")), 3);
    EXPECT_EQ(rig.count(QStringLiteral("TelnetServerConnect [")), TProxyThread::max_connections);

    ASSERT_EQ(clients.back()->line(), QStringLiteral("BV-WinS Proxy")); // read: an orderly close
    clients.pop_back();
    ASSERT_TRUE(rig.wait_line(QStringLiteral("Connection Closed Gracefully.")));
    auto next = rig.client(0, "127.0.0.5");
    EXPECT_EQ(next->line(), QStringLiteral("BV-WinS Proxy"));
}

// One address holds at most four of the 16 places. While its clients have been heard from within
// 30 s, a fifth from the same address is refused and cuts none of them off. With no keep-alive tick
// to show that they take their lines (none in this test), four connections fall silent; then a
// fifth from the same address is served, and the longest-idle of the four (not the one that spoke
// last) is closed with a line; a client from another address keeps its place. Accepted sockets
// use TCP keep-alive.
TEST(ProxyServer, AReconnectAtItsAddressesShareReplacesAStaleConnectionNeverALiveOne) {
    ProxyRig rig(0, 3'600'000);
    ASSERT_TRUE(rig.listen());
    ASSERT_EQ(TProxyThread::max_per_address, 4);
    std::vector<std::unique_ptr<TRawClient>> held;
    for (int i = 0; i < TProxyThread::max_per_address; ++i) {
        held.push_back(rig.client(0, "127.0.0.2"));
        ASSERT_EQ(held.back()->line(), QStringLiteral("BV-WinS Proxy"));
        const int fd = accepted_socket(rig.proxy.listening_port(), held.back()->local_port());
        ASSERT_GE(fd, 0) << i;
        EXPECT_EQ(tcp_keepalive_of(fd), (TTcpKeepAlive{30, 10, 3})) << i;
        // Each a moment after the one before on the clock: on loopback the four would often be
        // admitted within one millisecond, and the longest idle be a tie.
        rig.skew += 10;
    }
    auto consumer = rig.client(0, "127.0.0.3");
    EXPECT_EQ(consumer->line(), QStringLiteral("BV-WinS Proxy"));
    rig.expect_refused(1, "127.0.0.2");
    ASSERT_TRUE(wait_until([&] {
        return rig.refused(QStringLiteral("höchstens 4 zugleich je Adresse")) == 1;
    })) << rig.log().join(u'\n').toStdString();

    rig.skew += 31'000;
    ASSERT_TRUE(held.front()->send("x\r\n"));
    EXPECT_TRUE(held.front()->data_line().startsWith(QLatin1String("=> OK => ")));
    const QString after_answer = held.front()->line();
    EXPECT_TRUE(!after_answer.isNull() && after_answer.isEmpty()); // the answer's empty line

    auto next = rig.client(0, "127.0.0.2");
    EXPECT_EQ(next->line(), QStringLiteral("BV-WinS Proxy"));
    EXPECT_TRUE(held[1]->wait_closed());
    const QStringList replaced = rig.log().filter(QStringLiteral("am längsten stille"));
    ASSERT_EQ(replaced.size(), 1) << rig.log().join(u'\n').toStdString();
    EXPECT_TRUE(replaced.first().startsWith(QStringLiteral(
        "!! Proxy-Server: am längsten stille Verbindungen für neue derselben Adresse geschlossen: 1 "
        "(zuletzt [127.0.0.2], 31.")))
        << replaced.first().toStdString();

    rig.proxy.SendData(QStringLiteral("300:1:0:12345:1:"));
    for (TRawClient* c : {held[0].get(), held[2].get(), held[3].get(), next.get(), consumer.get()})
        EXPECT_EQ(c->data_line(), QStringLiteral("300:1:0:12345:1:"));
    EXPECT_EQ(rig.count(QStringLiteral("TelnetServerConnect [127.0.0.2]")), 5);
}

// A client only reads: it counts as heard from at each keep-alive tick at which it has taken all
// it was sent. Four such clients of one address, silent for 31 s, are live all the same: a fifth
// from that address is refused. With all 16 places taken, a client's reconnect replaces its own
// stale connection (one that has not been shown to take its lines), and an address that holds
// nothing is refused.
TEST(ProxyServer, AReadingClientIsLiveAndAtTheCapAReconnectReplacesItsOwnStaleConnection) {
    {
        ProxyRig rig(0, 100);
        ASSERT_TRUE(rig.listen());
        std::vector<std::unique_ptr<TRawClient>> held;
        for (int i = 0; i < TProxyThread::max_per_address; ++i)
            held.push_back(rig.client(0, "127.0.0.2"));
        rig.skew += 31'000;
        // A tick's look at the clients comes before its line: the second line stamped after the
        // move comes from a tick that looked at them after it.
        const QString moved = QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz"));
        for (const auto& c : held) {
            QString stamp;
            while (!(stamp = c->line()).isNull() &&
                   !(stamp.startsWith(QLatin1String("=> ")) && stamp.mid(3) > moved))
                ;
            ASSERT_FALSE(stamp.isNull());
            EXPECT_TRUE(c->line().startsWith(QLatin1String("=> ")));
        }
        rig.expect_refused(1, "127.0.0.2");
        for (const auto& c : held)
            EXPECT_TRUE(c->line().startsWith(QLatin1String("=> ")));
        EXPECT_EQ(rig.count(QStringLiteral("am längsten stille")), 0);
    }
    ProxyRig rig(0, 3'600'000);
    ASSERT_TRUE(rig.listen());
    auto stale = rig.client(0, "127.0.0.2");
    std::vector<std::unique_ptr<TRawClient>> others;
    for (int i = 1; i < TProxyThread::max_connections; ++i)
        others.push_back(rig.client(0, QStringLiteral("127.0.0.%1").arg(3 + i / 4).toLatin1().constData()));
    rig.expect_refused(1, "127.0.0.2");
    rig.skew += 31'000;
    auto next = rig.client(0, "127.0.0.2");
    EXPECT_EQ(next->line(), QStringLiteral("BV-WinS Proxy"));
    EXPECT_TRUE(stale->wait_closed());
    rig.expect_refused(1, "127.0.0.9");
    ASSERT_TRUE(wait_until([&] { return rig.refused(QStringLiteral("höchstens 16 zugleich")) == 2; }))
        << rig.log().join(u'\n').toStdString();
    EXPECT_EQ(rig.count(QStringLiteral("am längsten stille")), 1);
}

// A client that resets its connection is an exception of the server, one that closes it ends it
// gracefully; both leave the list, and the others go on.
TEST(ProxyServer, ResetIsAnExceptionAndACloseIsGraceful) {
    ProxyRig rig;
    ASSERT_TRUE(rig.listen());
    auto graceful = rig.client();
    auto resetting = rig.client();
    auto other = rig.client();
    ASSERT_EQ(resetting->line(), QStringLiteral("BV-WinS Proxy"));
    resetting->reset();
    ASSERT_TRUE(rig.wait_line(QStringLiteral("TelnetServerException [")));
    EXPECT_EQ(rig.log().filter(QStringLiteral("TelnetServerException [")),
              QStringList{QStringLiteral("TelnetServerException [Connection reset by peer][127.0.0.1]")});
    ASSERT_EQ(graceful->line(), QStringLiteral("BV-WinS Proxy")); // nothing left unread: an orderly close
    graceful = nullptr;
    ASSERT_TRUE(rig.wait_line(QStringLiteral("!!! TelnetServerExecute [")));
    EXPECT_EQ(
        rig.log().filter(QStringLiteral("!!! TelnetServerExecute [")),
        QStringList{QStringLiteral("!!! TelnetServerExecute [Connection Closed Gracefully.][127.0.0.1]")});
    EXPECT_EQ(rig.count(QStringLiteral("TelnetServerException [")), 1);
    rig.proxy.SendData(QStringLiteral("300:1:0:12345:1:"));
    EXPECT_EQ(other->line(), QStringLiteral("BV-WinS Proxy"));
    EXPECT_EQ(other->data_line(), QStringLiteral("300:1:0:12345:1:"));
}

// Without a free file descriptor accepting fails: one "TelnetServerListenException" for the burst,
// no busy loop, and once descriptors are free again the waiting client is taken.
TEST(ProxyServer, FailedAcceptsAreLoggedOnceAndAcceptingResumes) {
    ProxyRig rig;
    ASSERT_TRUE(rig.listen());
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Both sockets exist before the limit: connecting needs no further descriptor.
    std::vector<int> fds;
    for (int i = 0; i < 2; ++i)
        fds.push_back(::socket(AF_INET, SOCK_STREAM, 0));
    const int lowest_free = ::dup(0);
    ASSERT_GE(lowest_free, 0);
    ::close(lowest_free);
    rlimit low = saved;
    low.rlim_cur = rlim_t(lowest_free); // no new descriptor in this process
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(rig.proxy.listening_port());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (const int fd : fds)
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const bool failed = rig.wait_line(QStringLiteral("TelnetServerListenException"));
    QThread::msleep(2500); // resumed attempts fail on: still one line
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_TRUE(failed) << rig.log().join(u'\n').toStdString();
    EXPECT_TRUE(rig.wait_line(QStringLiteral("TelnetServerConnect [127.0.0.1]"), 2));
    EXPECT_EQ(rig.log().filter(QStringLiteral("TelnetServerListenException")),
              QStringList{QStringLiteral("TelnetServerListenException")})
        << rig.log().join(u'\n').toStdString();
    for (const int fd : fds)
        ::close(fd);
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
