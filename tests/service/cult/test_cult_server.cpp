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
#include <QThread>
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
    QDeadlineTimer deadline(test_deadline(10000));
    for (int i = 0; i < TCULTThread::max_connections; ++i) {
        auto c = std::make_unique<RawClient>();
        while (!c->connect(port, 20000, QStringLiteral("127.0.0.%1").arg(1 + i / 2)) &&
               !deadline.hasExpired())
            QThread::msleep(50);
        ASSERT_EQ(c->read(9), QByteArray("BV-WinS\r\n")) << i;
        clients.push_back(std::move(c));
    }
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

// One address holds at most four of the eight places. A gateway whose link died leaves silent
// connections behind: four of them, then a fifth connection from the same address is greeted, and
// the longest-idle of the four (not the one that sent its keep-alive last) is closed with a line.
// Another address keeps its own places. Accepted sockets use TCP keep-alive.
TEST(CultServer, ReconnectFromAnAddressAtItsShareClosesItsLongestIdleConnection) {
    FakePipelineContext ctx;
    const quint16 port = free_port();
    Events events;
    TCULTThread server(ctx, 2, QStringLiteral("127.0.0.1"), port, test_status_rules());
    events.watch(server);
    server.start();
    ASSERT_EQ(TCULTThread::max_per_address, 4);
    const QString gateway = QStringLiteral("127.0.0.2");
    std::vector<std::unique_ptr<RawClient>> stale;
    for (int i = 0; i < TCULTThread::max_per_address; ++i) {
        stale.push_back(std::make_unique<RawClient>());
        ASSERT_TRUE(stale.back()->connect(port, 20000, gateway));
        ASSERT_EQ(stale.back()->read(9), QByteArray("BV-WinS\r\n")) << i;
        const int fd = accepted_socket(port, stale.back()->local_port());
        ASSERT_GE(fd, 0) << i;
        EXPECT_EQ(tcp_keepalive_of(fd), (TTcpKeepAlive{30, 10, 3})) << i;
    }
    RawClient other;
    ASSERT_TRUE(other.connect(port, 20000, QStringLiteral("127.0.0.3")));
    EXPECT_EQ(other.read(9), QByteArray("BV-WinS\r\n"));
    // The first one was heard from last; the second is the longest idle now.
    ASSERT_TRUE(stale.front()->send("\x05"));
    ASSERT_EQ(stale.front()->read(3), QByteArray("\x06\r\n"));

    RawClient reconnect;
    ASSERT_TRUE(reconnect.connect(port, 20000, gateway));
    EXPECT_EQ(reconnect.read(9), QByteArray("BV-WinS\r\n"));
    EXPECT_TRUE(stale[1]->wait_closed());
    ASSERT_TRUE(reconnect.send("\x02"
                               "1|T|x|25832\x03"));
    ASSERT_TRUE(events.wait([&] { return events.telegrams.size() == 1; }));
    for (size_t i : {size_t(0), size_t(2), size_t(3)}) {
        ASSERT_TRUE(stale[i]->send("\x05")) << i;
        EXPECT_EQ(stale[i]->read(3), QByteArray("\x06\r\n")) << i;
    }
    {
        std::lock_guard lock(events.mutex);
        const QStringList replaced = events.log.filter(QStringLiteral("die am längsten stille"));
        ASSERT_EQ(replaced.size(), 1) << events.log.join('\n').toStdString();
        EXPECT_TRUE(replaced.first().startsWith(QStringLiteral(
            "!! CULTThread2: [127.0.0.2] hält schon 4 Verbindungen, die am längsten stille (")))
            << replaced.first().toStdString();
        EXPECT_TRUE(events.log.filter(QStringLiteral("abgewiesen")).isEmpty());
        EXPECT_EQ(events.log.filter(QStringLiteral("OnConnect IP:")).size(), 6);
        EXPECT_EQ(events.log.filter(QStringLiteral("OnDisconnect IP:")).size(), 1);
    }
    EXPECT_EQ(server.status(), stONLINE);
    server.stop();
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
