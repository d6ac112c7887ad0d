// One CULT server in the test's process, on loopback: its status events per client, the data
// event in the server's own thread, and an unfinished telegram beyond the bound.

#include "service/receivers/cult/cult_thread.h"
#include "service/receivers/tcp_keepalive.h"
#include "tests/service/cult/radio_print.h"
#include "tests/service/cult/raw_client.h"
#include "tests/support/accepted_socket.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/free_port.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// What the server emits, from its own thread.
struct Events {
    std::mutex mutex;
    QList<TServiceStatus> status;
    QList<TRadioTelegram> telegrams;
    QStringList log;
    bool foreign_thread = true;

    void watch(TCULTThread& server) {
        const QThread* test_thread = QThread::currentThread();
        QObject::connect(
            &server, &TCULTThread::StatusChange, &server,
            [this](TServiceStatus s) {
                std::lock_guard lock(mutex);
                status << s;
            },
            Qt::DirectConnection);
        QObject::connect(
            &server, &TCULTThread::Telegram, &server,
            [this, test_thread](const TRadioTelegram& t) {
                std::lock_guard lock(mutex);
                telegrams << t;
                foreign_thread = foreign_thread && QThread::currentThread() != test_thread;
            },
            Qt::DirectConnection);
        QObject::connect(
            &server, &TCULTThread::Logging, &server,
            [this](const QString& t) {
                std::lock_guard lock(mutex);
                log << t;
            },
            Qt::DirectConnection);
    }
    template <class F> bool wait(F done) {
        QDeadlineTimer deadline(test_deadline(10000));
        while (!deadline.hasExpired()) {
            {
                std::lock_guard lock(mutex);
                if (done())
                    return true;
            }
            QThread::msleep(10);
        }
        std::lock_guard lock(mutex);
        return done();
    }
};

TEST(CultServer, StatusPerClientAndTelegramsInTheServersThread) {
    FakePipelineContext ctx;
    ctx.set_debug_level(2);
    const quint16 port = free_port();
    Events events; // outlives the server, whose destructor still logs
    TCULTThread server(ctx, 2, QStringLiteral("localhost"), port, test_status_rules());
    EXPECT_EQ(server.name(), "CULTThread2");
    events.watch(server);
    server.start();
    ASSERT_TRUE(events.wait([&] {
        return events.log.contains(QStringLiteral("createConnection on IP:[localhost:%1]").arg(port));
    }));

    RawClient a, b;
    QDeadlineTimer deadline(test_deadline(10000));
    while (!a.connect(port) && !deadline.hasExpired())
        QThread::msleep(50);
    ASSERT_EQ(a.read(9), QByteArray("BV-WinS\r\n")) << events.log.join('\n').toStdString();
    ASSERT_TRUE(b.connect(port));
    EXPECT_EQ(b.read(9), QByteArray("BV-WinS\r\n"));
    ASSERT_TRUE(events.wait([&] { return events.status.size() == 2; }));
    EXPECT_EQ(server.status(), stONLINE);

    ASSERT_TRUE(a.send("\x02"
                       "1|T|x|25832\x03"));
    ASSERT_TRUE(b.send("\x02"
                       "1|TET|x|Status|9|1234567|8003\x03"));
    ASSERT_TRUE(events.wait([&] { return events.telegrams.size() == 2; }));
    EXPECT_TRUE(events.foreign_thread);
    EXPECT_TRUE(events.telegrams.contains(TRadioTelegram(TZveiTelegram{"25832", "0", "", asCULT})));
    EXPECT_TRUE(events.telegrams.contains(TRadioTelegram(TFmsIssiTelegram{"1234567", "1"})));
    EXPECT_EQ(ctx.lines_equal("CULT: Status"), 1);
    EXPECT_EQ(ctx.lines_equal("CULT: cult_dataevent Parameter:[4] [1|T|x|25832]"), 1);

    // an unfinished telegram beyond 64 KiB is dropped with a line; the connection goes on
    ASSERT_TRUE(a.send("\x02" + QByteArray(70 * 1024, 'x')));
    ASSERT_TRUE(
        events.wait([&] { return !events.log.filter("!! Telegramm ohne ETX verworfen (").isEmpty(); }));
    ASSERT_TRUE(a.send("tail\x03\x02"
                       "1|T|x|11111\x03"));
    ASSERT_TRUE(events.wait([&] { return events.telegrams.size() == 3; }));
    EXPECT_EQ(events.telegrams.last(), TRadioTelegram(TZveiTelegram{"11111", "0", "", asCULT}));

    b.close();
    ASSERT_TRUE(events.wait([&] { return events.status.size() == 3; }));
    EXPECT_EQ(events.status, QList<TServiceStatus>({stONLINE, stONLINE, stOFFLINE}));
    EXPECT_EQ(server.status(), stONLINE);

    server.stop();
    EXPECT_EQ(events.status.last(), stOFFLINE);
    EXPECT_EQ(server.status(), stOFFLINE);
    EXPECT_TRUE(events.log.contains("DoTerminate"));
    EXPECT_EQ(events.log.filter("OnDisconnect IP:127.0.0.1").size(), 2);
}

// At most 8 clients (two each from four addresses): a ninth is closed before its greeting and the
// refusal is logged; a client that has sent nothing for the idle limit is closed, one that sends
// its keep-alive stays.
TEST(CultServer, EightClientsAtMostAndSilentOnesAreClosed) {
    FakePipelineContext ctx;
    const quint16 port = free_port();
    Events events;
    TCULTThread server(ctx, 1, QStringLiteral("127.0.0.1"), port, test_status_rules());
    server.idle_limit = std::chrono::milliseconds(1500);
    events.watch(server);
    server.start();
    std::vector<std::unique_ptr<RawClient>> clients;
    // Each client held so far sends its keep-alive again: on a loaded machine the connections can
    // take longer than the idle limit, and a place freed meanwhile would admit the ninth.
    const auto all_talk = [&clients] {
        for (const auto& c : clients) {
            ASSERT_TRUE(c->send("\x05"));
            ASSERT_EQ(c->read(3), QByteArray("\x06\r\n"));
        }
    };
    QDeadlineTimer deadline(test_deadline(10000));
    for (int i = 0; i < TCULTThread::max_connections; ++i) {
        all_talk();
        auto c = std::make_unique<RawClient>();
        while (!c->connect(port, 20000, QStringLiteral("127.0.0.%1").arg(1 + i / 2)) &&
               !deadline.hasExpired())
            QThread::msleep(50);
        ASSERT_EQ(c->read(9), QByteArray("BV-WinS\r\n")) << i;
        clients.push_back(std::move(c));
    }
    all_talk();
    RawClient ninth;
    ASSERT_TRUE(ninth.connect(port, 20000, QStringLiteral("127.0.0.5")));
    EXPECT_TRUE(ninth.wait_closed());
    EXPECT_TRUE(ninth.read(1, 200).isEmpty());
    ASSERT_TRUE(events.wait([&] {
        return events.log.contains(
            QStringLiteral("!! CULTThread: Verbindungen abgewiesen: 1 (höchstens 8 zugleich)"));
    })) << events.log.join('\n').toStdString();

    // The first client keeps its link with ENQ; the other seven fall silent and are closed.
    RawClient& talker = *clients.front();
    QDeadlineTimer silent_closed(test_deadline(20000));
    int closed_lines = 0;
    while (!silent_closed.hasExpired()) {
        ASSERT_TRUE(talker.send("\x05"));
        EXPECT_EQ(talker.read(3), QByteArray("\x06\r\n"));
        {
            std::lock_guard lock(events.mutex);
            closed_lines =
                int(events.log.filter(QStringLiteral(" ohne Daten, Verbindung geschlossen IP:")).size());
        }
        if (closed_lines == 7)
            break;
        QThread::msleep(300);
    }
    EXPECT_EQ(closed_lines, 7) << events.log.join('\n').toStdString();
    for (size_t i = 1; i < clients.size(); ++i)
        EXPECT_TRUE(clients[i]->wait_closed()) << i;
    ASSERT_TRUE(talker.send("\x02"
                            "1|T|x|25832\x03"));
    ASSERT_TRUE(events.wait([&] { return events.telegrams.size() == 1; }));
    // A place is free again.
    RawClient later;
    ASSERT_TRUE(later.connect(port));
    EXPECT_EQ(later.read(9), QByteArray("BV-WinS\r\n"));
    server.stop();
}

// The clients' idle times on a clock the test moves ahead (client_shares.h): 30 s of silence
// without waiting for them.
struct MovableClock {
    std::atomic<qint64> skew{0};
    TClientClock clock() {
        return [this, steady = steady_client_clock()] { return steady() + skew.load(); };
    }
    void advance(qint64 ms) { skew += ms; }
};

// The server of the connection-cap tests, started on 127.0.0.1 with its clients' idle times on
// a clock the test moves. The events outlive the server, whose destructor still logs.
struct ServerOnMovableClock {
    FakePipelineContext ctx;
    const quint16 port = free_port();
    Events events;
    MovableClock clock;
    TCULTThread server;

    explicit ServerOnMovableClock(int number)
        : server(ctx, number, QStringLiteral("127.0.0.1"), port, test_status_rules()) {
        server.client_clock = clock.clock();
        events.watch(server);
        server.start();
    }
};

// A client from `source` that got its greeting.
std::unique_ptr<RawClient> greeted(quint16 port, const QString& source) {
    auto c = std::make_unique<RawClient>();
    EXPECT_TRUE(c->connect(port, 20000, source)) << source.toStdString();
    EXPECT_EQ(c->read(9), QByteArray("BV-WinS\r\n")) << source.toStdString();
    return c;
}

// A client from `source` that is closed before anything is sent.
void expect_refused(quint16 port, const QString& source) {
    RawClient c;
    ASSERT_TRUE(c.connect(port, 20000, source));
    EXPECT_TRUE(c.wait_closed()) << source.toStdString();
    EXPECT_TRUE(c.read(1, 200).isEmpty()) << source.toStdString();
}

// The client still answers its keep-alive (its connection is open).
void expect_alive(RawClient& c) {
    ASSERT_TRUE(c.send("\x05"));
    EXPECT_EQ(c.read(3), QByteArray("\x06\r\n"));
}

// One address holds at most four of the eight places. While all four of its peers are talking, a
// fifth connection from that address is refused and cuts none of them off. Once a gateway's link
// has died and left silent connections behind, its reconnect is greeted, and the longest-idle of
// the four (not the one that sent its keep-alive last) is closed with a line. Another address keeps
// its own places. Accepted sockets use TCP keep-alive.
TEST(CultServer, AReconnectAtItsAddressesShareReplacesAStaleConnectionNeverALiveOne) {
    ServerOnMovableClock run(2);
    auto& [ctx, port, events, clock, server] = run;
    ASSERT_EQ(TCULTThread::max_per_address, 4);
    const QString gateway = QStringLiteral("127.0.0.2");
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < TCULTThread::max_per_address; ++i) {
        held.push_back(greeted(port, gateway));
        const int fd = accepted_socket(port, held.back()->local_port());
        ASSERT_GE(fd, 0) << i;
        EXPECT_EQ(tcp_keepalive_of(fd), (TTcpKeepAlive{30, 10, 3})) << i;
    }
    auto other = greeted(port, QStringLiteral("127.0.0.3"));

    // All four talk: a host behind the same address cuts none of them off.
    for (const auto& c : held)
        expect_alive(*c);
    expect_refused(port, gateway);
    // Talking in turn, each a moment after the one before on the clock: on loopback the four
    // would often be heard within one millisecond, and the longest idle be a tie.
    for (const auto& c : held) {
        expect_alive(*c);
        clock.advance(10);
    }
    ASSERT_TRUE(events.wait([&] {
        return events.log.contains(
            QStringLiteral("!! CULTThread2: Verbindungen abgewiesen: 1 (höchstens 4 zugleich je Adresse)"));
    })) << events.log.join('\n').toStdString();

    // 31 s later only the first one is still talking; the second is the longest idle now.
    clock.advance(31'000);
    expect_alive(*held.front());
    auto reconnect = greeted(port, gateway);
    EXPECT_TRUE(held[1]->wait_closed());
    ASSERT_TRUE(reconnect->send("\x02"
                                "1|T|x|25832\x03"));
    ASSERT_TRUE(events.wait([&] { return events.telegrams.size() == 1; }));
    for (size_t i : {size_t(0), size_t(2), size_t(3)})
        expect_alive(*held[i]);
    expect_alive(*other);
    {
        std::lock_guard lock(events.mutex);
        const QStringList replaced = events.log.filter(QStringLiteral("am längsten stille"));
        ASSERT_EQ(replaced.size(), 1) << events.log.join('\n').toStdString();
        EXPECT_TRUE(replaced.first().startsWith(
            QStringLiteral("!! CULTThread2: am längsten stille Verbindungen für neue derselben Adresse "
                           "geschlossen: 1 (zuletzt [127.0.0.2], 31.")))
            << replaced.first().toStdString();
        EXPECT_EQ(events.log.filter(QStringLiteral("OnConnect IP:")).size(), 6);
        EXPECT_EQ(events.log.filter(QStringLiteral("OnDisconnect IP:")).size(), 1);
    }
    EXPECT_EQ(server.status(), stONLINE);
    server.stop();
}

// All eight places taken, the gateway holding one of them: while the gateway talks, another
// connection from its address is refused; once its link has died, its reconnect takes the place of
// its own stale connection at once. An address that holds nothing is refused at the cap.
TEST(CultServer, AtTheCapAReconnectReplacesItsOwnStaleConnection) {
    ServerOnMovableClock run(1);
    auto& [ctx, port, events, clock, server] = run;
    const QString gateway = QStringLiteral("127.0.0.2");
    auto stale = greeted(port, gateway);
    std::vector<std::unique_ptr<RawClient>> others;
    for (int i = 1; i < TCULTThread::max_connections; ++i)
        others.push_back(greeted(port, QStringLiteral("127.0.0.%1").arg(3 + i / 4)));
    expect_alive(*stale);
    expect_refused(port, gateway);
    expect_alive(*stale);

    clock.advance(31'000);
    auto reconnect = greeted(port, gateway);
    EXPECT_TRUE(stale->wait_closed());
    ASSERT_TRUE(reconnect->send("\x02"
                                "1|T|x|25832\x03"));
    ASSERT_TRUE(events.wait([&] { return events.telegrams.size() == 1; }));
    expect_refused(port, QStringLiteral("127.0.0.9"));
    for (const auto& c : others)
        expect_alive(*c);
    server.stop();
    std::lock_guard lock(events.mutex);
    EXPECT_EQ(events.log.filter(QStringLiteral("am längsten stille")).size(), 1)
        << events.log.join('\n').toStdString();
    EXPECT_EQ(events.log.filter(QStringLiteral("OnConnect IP:")).size(), 9);
}

// Server 1 on the name "gateway-lan", tried again every `retry`, which resolves to 127.0.0.2 from
// look-up `resolves_at` on (never with 0); started.
struct ServerOnLateName {
    FakePipelineContext ctx;
    const quint16 port = free_port();
    Events events;
    std::atomic<int> lookups{0};
    TCULTThread server;

    ServerOnLateName(std::chrono::milliseconds retry, int resolves_at)
        : server(ctx, 1, QStringLiteral("gateway-lan"), port, test_status_rules()) {
        server.retry_interval = retry;
        server.resolver = [this, resolves_at](const QString& name) {
            return ++lookups >= resolves_at && resolves_at > 0 && name == QLatin1String("gateway-lan")
                       ? QList<QHostAddress>{QHostAddress(QStringLiteral("127.0.0.2"))}
                       : QList<QHostAddress>{};
        };
        events.watch(server);
        server.start();
    }
};

// A [cult] ip name that does not resolve yet (a station that boots before its resolver): the
// server listens on 127.0.0.1 meanwhile, tries the name again at every retry, quietly, and moves
// to its address once it resolves, with the name's line.
TEST(CultServer, ANameThatResolvesLaterMovesTheServerToItsAddress) {
    ServerOnLateName run(std::chrono::milliseconds(100), 3);
    auto& [ctx, port, events, lookups, server] = run;
    ASSERT_TRUE(events.wait([&] {
        return events.log.contains(QStringLiteral("[cult] ip [gateway-lan]: 127.0.0.2"));
    })) << events.log.join('\n').toStdString();
    QTcpSocket in;
    QDeadlineTimer deadline(test_deadline(20000));
    for (;;) {
        in.connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), port);
        if (in.waitForConnected(2000) || deadline.hasExpired())
            break;
        in.abort();
        QThread::msleep(20);
    }
    ASSERT_EQ(in.state(), QAbstractSocket::ConnectedState);
    QTcpSocket loopback;
    loopback.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(loopback.waitForConnected(2000));
    const int seen = lookups.load();
    server.stop();
    EXPECT_EQ(seen, 3) << "no look-up once it has resolved";
    std::lock_guard lock(events.mutex);
    EXPECT_EQ(
        events.log.filter(QStringLiteral("ist weder IP-Adresse")),
        QStringList{QStringLiteral("!! [cult] ip [gateway-lan] ist weder IP-Adresse noch auflösbarer Name: "
                                   "Server nur auf 127.0.0.1")});
}

// Until then the server answers on 127.0.0.1 only, and keeps doing so while the name does not
// resolve.
TEST(CultServer, ANameThatDoesNotResolveYetListensOnLoopbackMeanwhile) {
    ServerOnLateName run(std::chrono::milliseconds(50), 0);
    auto& [ctx, port, events, lookups, server] = run;
    auto client = greeted(port, QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(events.wait([&] { return lookups.load() >= 5; }));
    expect_alive(*client);
    QTcpSocket out;
    out.connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), port);
    EXPECT_FALSE(out.waitForConnected(2000));
    server.stop();
    std::lock_guard lock(events.mutex);
    EXPECT_EQ(events.log.filter(QStringLiteral("ist weder IP-Adresse")).size(), 1);
    EXPECT_EQ(events.log.filter(QStringLiteral("createConnection on IP")).size(), 1);
}

// [cult] ip: an address as it stands, a name resolved when the server starts, an empty entry
// every address; an entry that is neither listens on 127.0.0.1 only, with a "!!" line. 127.0.0.2
// stands for every other address of the station.
TEST(CultServer, IpIsAnAddressANameOrEmptyAndNeverFailsOpen) {
    struct Case {
        const char* ip;
        const char* unreachable; // an address that must not answer, or nullptr
        const char* line;        // the line of the start, or nullptr
    };
    const Case cases[] = {
        {"127.0.0.2", "127.0.0.1", nullptr},
        {"localhost", "127.0.0.2", "[cult] ip3 [localhost]: 127.0.0.1"},
        {"keine-adresse.invalid", "127.0.0.2",
         "!! [cult] ip3 [keine-adresse.invalid] ist weder IP-Adresse noch auflösbarer Name: Server nur auf "
         "127.0.0.1"},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        FakePipelineContext ctx;
        const quint16 port = free_port();
        Events events;
        TCULTThread server(ctx, 3, QLatin1String(c.ip), port, test_status_rules());
        events.watch(server);
        server.start();
        const QString reachable = c.unreachable && QLatin1String(c.unreachable) == QLatin1String("127.0.0.1")
                                      ? QStringLiteral("127.0.0.2")
                                      : QStringLiteral("127.0.0.1");
        QTcpSocket in;
        QDeadlineTimer deadline(test_deadline(20000));
        for (;;) {
            in.connectToHost(QHostAddress(reachable), port);
            if (in.waitForConnected(2000) || deadline.hasExpired())
                break;
            in.abort();
            QThread::msleep(20);
        }
        ASSERT_EQ(in.state(), QAbstractSocket::ConnectedState) << events.log.join('\n').toStdString();
        QTcpSocket out;
        out.connectToHost(QHostAddress(QLatin1String(c.unreachable ? c.unreachable : "127.0.0.2")), port);
        EXPECT_EQ(out.waitForConnected(2000), c.unreachable == nullptr);
        server.stop();
        std::lock_guard lock(events.mutex);
        const QStringList lines = events.log.filter(QStringLiteral("[cult] ip3"));
        EXPECT_EQ(lines, c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList{})
            << events.log.join('\n').toStdString();
    }
}

} // namespace

// The sockets, the name look-up and the event loops of the tests need an application object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
