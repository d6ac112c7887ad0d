// The IPC server and the telnet console over real loopback sockets.
#include "admin/ui/service/ipc_client.h"
#include "service/core/queues/locked_queue.h"
#include "service/core/queues/queue_objects.h"
#include "service/host/consoles/ipc_server.h"
#include "service/host/consoles/telnet_server.h"
#include "tests/service/consoles/fake_console_host.h"

#include "tests/service/consoles/socket_helpers.h"
#include <QCoreApplication>
#include <QMutex>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace console_test;

// True once the server has closed the connection.
bool closed_by_server(QTcpSocket& s) {
    if (s.state() == QAbstractSocket::UnconnectedState)
        return true;
    return s.waitForDisconnected(kWait) || s.state() == QAbstractSocket::UnconnectedState;
}

// A non-loopback address of this computer, or a null address.
QHostAddress outside_address() {
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a;
    return {};
}

class ConsoleIpcServer : public ::testing::Test {
protected:
    void SetUp() override {
        TIPCServer::Events e;
        e.log = [this](const QString& t) {
            QMutexLocker l(&mutex);
            logs << t;
        };
        e.debug_level = [this] { return level.load(); };
        e.enqueue = [this](const QString& t) {
            QMutexLocker l(&mutex);
            queued << t;
        };
        e.accepting = [this] { return accepting.load(); };
        server = std::make_unique<TIPCServer>(0, e);
        server->Activate();
        ASSERT_TRUE(server->Active());
        ASSERT_NE(server->port(), 0);
    }
    QStringList queued_lines() {
        QMutexLocker l(&mutex);
        return queued;
    }
    QStringList log_lines() {
        QMutexLocker l(&mutex);
        return logs;
    }

    QMutex mutex;
    QStringList logs, queued;
    std::atomic<int> level{0};
    std::atomic<bool> accepting{true};
    std::unique_ptr<TIPCServer> server;
};

const QByteArray kAccepted = "{\"accepted\":true}\r\n";

} // namespace

TEST_F(ConsoleIpcServer, EveryLineIsQueuedUnchangedAndAcceptedAtOnce) {
    auto c = connect_to(server->port());
    ASSERT_TRUE(c);
    const QByteArray sms = R"({"actions":[{"action":"send_sms","dnr":"0123","text":"Prüfung"}]})";
    c->write(sms + "\r\nno json\n\n{\"act");
    ASSERT_TRUE(c->waitForBytesWritten(kWait));
    EXPECT_EQ(read_bytes(*c, 3 * kAccepted.size()), kAccepted.repeated(3));
    c->write("ions\":[]}\n"); // the rest of a line split across two writes
    EXPECT_EQ(read_bytes(*c, kAccepted.size()), kAccepted);
    EXPECT_EQ(queued_lines(), QStringList({QString::fromUtf8(sms), "no json", "", "{\"actions\":[]}"}));
}

// Once the stop has begun, a line is answered as refused and not queued, on a connection that
// was open before as on a new one.
TEST_F(ConsoleIpcServer, LinesAfterTheStopBeganAreRefused) {
    auto before = connect_to(server->port());
    ASSERT_TRUE(before);
    before->write("eins\n");
    EXPECT_EQ(read_bytes(*before, kAccepted.size()), kAccepted);
    accepting.store(false);
    auto after = connect_to(server->port());
    ASSERT_TRUE(after);
    const QByteArray refused = "{\"accepted\":false}\r\n";
    for (QTcpSocket* c : {before.get(), after.get()}) {
        c->write("zwei\n");
        EXPECT_EQ(read_bytes(*c, refused.size()), refused);
    }
    EXPECT_EQ(queued_lines(), QStringList{"eins"});
    EXPECT_TRUE(log_lines().filter("IPC_Queue voll").isEmpty());
}

TEST_F(ConsoleIpcServer, ListensOnLoopbackOnly) {
    const QHostAddress outside = outside_address();
    if (outside.isNull())
        GTEST_SKIP() << "no non-loopback address on this computer";
    QTcpSocket s;
    s.connectToHost(outside, server->port());
    EXPECT_FALSE(s.waitForConnected(kWait));
}

TEST_F(ConsoleIpcServer, ALineOverTheLimitClosesTheConnection) {
    auto ok = connect_to(server->port());
    ASSERT_TRUE(ok);
    ok->write(QByteArray(TIPCServer::max_line, 'x') + "\r\n");
    EXPECT_EQ(read_bytes(*ok, kAccepted.size()), kAccepted) << "a line of exactly 64 KiB is fine";

    auto c = connect_to(server->port());
    ASSERT_TRUE(c);
    c->write(QByteArray(TIPCServer::max_line + 1, 'y'));
    c->write("\n");
    EXPECT_TRUE(closed_by_server(*c));
    EXPECT_TRUE(c->readAll().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(
        log_lines().filter(QRegularExpression(R"(^!!! IPCServerExecute \[.*65536)")).size() == 1, kWait);
    EXPECT_EQ(queued_lines().size(), 1);
}

TEST_F(ConsoleIpcServer, TheSeventeenthConnectionIsRefused) {
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < TIPCServer::max_connections; ++i) {
        clients.push_back(connect_to(server->port()));
        ASSERT_TRUE(clients.back());
        clients.back()->write("x\n");
        ASSERT_EQ(read_bytes(*clients.back(), kAccepted.size()), kAccepted) << i;
    }
    auto extra = connect_to(server->port());
    if (extra) { // the system may accept before the server closes it
        extra->write("x\n");
        EXPECT_TRUE(closed_by_server(*extra));
        EXPECT_TRUE(extra->readAll().isEmpty());
    }
    // a place freed is taken again
    clients.front()->disconnectFromHost();
    clients.erase(clients.begin());
    QTRY_VERIFY_WITH_TIMEOUT(
        server->Active() && log_lines().contains("!!! IPCServerExecute [connection closed by peer]"), kWait);
    std::unique_ptr<QTcpSocket> again;
    for (int attempt = 0; attempt < 50 && !again; ++attempt) {
        auto c = connect_to(server->port());
        if (!c)
            continue;
        c->write("y\n");
        if (read_bytes(*c, kAccepted.size()) == kAccepted)
            again = std::move(c);
        else
            QTest::qWait(100);
    }
    EXPECT_TRUE(again);
}

TEST_F(ConsoleIpcServer, TraceLinesAboveLevelTwo) {
    level = 3;
    {
        auto c = connect_to(server->port());
        ASSERT_TRUE(c);
        c->write("abc\n");
        ASSERT_EQ(read_bytes(*c, kAccepted.size()), kAccepted);
        c->disconnectFromHost();
    }
    QTRY_VERIFY_WITH_TIMEOUT(log_lines().contains("IPC disconnect"), kWait);
    const QStringList logs = log_lines();
    ASSERT_EQ(logs.size(), 4) << logs.join('\n').toStdString();
    EXPECT_EQ(logs[0], "IPC connect");
    EXPECT_TRUE(QRegularExpression(R"(^ICP execute \d{17} \[abc\]$)").match(logs[1]).hasMatch())
        << logs[1].toStdString();
    EXPECT_EQ(logs[2], "!!! IPCServerExecute [connection closed by peer]");
    EXPECT_EQ(logs[3], "IPC disconnect");
}

TEST_F(ConsoleIpcServer, DeactivateEndsConnectionsAndAPortInUseThrows) {
    TIPCServer second(server->port(), {});
    EXPECT_THROW(second.Activate(), std::runtime_error);
    EXPECT_FALSE(second.Active());

    auto c = connect_to(server->port());
    ASSERT_TRUE(c);
    c->write("a\n");
    ASSERT_EQ(read_bytes(*c, kAccepted.size()), kAccepted);
    server->Deactivate();
    EXPECT_FALSE(server->Active());
    EXPECT_TRUE(closed_by_server(*c));
    server->Deactivate(); // twice is harmless
    EXPECT_FALSE(log_lines().contains("!!! IPCServerExecute [connection closed by peer]"));
}

TEST(ConsoleTelnetServer, BannerCommandsQuitAndFiveConnections) {
    auto host_owner = std::make_unique<FakeHost>();
    FakeHost& host = *host_owner;
    host.identifiers = {"A", "b"};
    QMutex status_mutex;
    std::vector<TServiceStatus> statuses;
    TTelnetServer server(0, "BVWinS Version [1.2.3.4]", std::move(host_owner), [&](TServiceStatus s) {
        QMutexLocker l(&status_mutex);
        statuses.push_back(s);
    });
    server.Activate();
    const QByteArray banner = "BVWinS Version [1.2.3.4]\r\n\r\n";

    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < TTelnetServer::max_connections; ++i) {
        clients.push_back(connect_to(server.port()));
        ASSERT_TRUE(clients.back());
        ASSERT_EQ(read_reply(*clients.back()), banner) << i;
    }
    auto sixth = connect_to(server.port());
    if (sixth) {
        EXPECT_TRUE(closed_by_server(*sixth));
        EXPECT_TRUE(sixth->readAll().isEmpty());
    }

    QTcpSocket& c = *clients.front();
    c.write("\xff\xfd\x03show keywords\r\n");
    EXPECT_EQ(read_reply(c), QByteArray("0: A\r\n1: b\r\n\r\n"));
    c.write("debug set 5\r\nnonsense\r\n");
    EXPECT_EQ(read_bytes(c, 26), QByteArray("DEBUG LEVEL 5\r\n\r\nERROR\r\n\r\n"));
    EXPECT_EQ(host.level.load(), 5);

    c.write("quit\r\n");
    EXPECT_TRUE(closed_by_server(c));
    EXPECT_TRUE(c.readAll().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QMutexLocker l(&status_mutex);
            return std::count(statuses.begin(), statuses.end(), stNOTHING) == 1;
        }(),
        kWait);
    server.Deactivate();
    {
        QMutexLocker l(&status_mutex);
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), stONLINE), TTelnetServer::max_connections);
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), stNOTHING), TTelnetServer::max_connections);
    }
    EXPECT_TRUE(host.log_lines().filter("TelnetServerExecute").isEmpty())
        << "quit and the stop are no failures";
}

namespace {

using namespace std::chrono_literals;

const QByteArray kRefused = "{\"accepted\":false}\r\n";

// A log that the servers' threads write to.
class LogList {
public:
    void add(const QString& text) {
        QMutexLocker l(&mutex_);
        lines_ << text;
    }
    QStringList lines() const {
        QMutexLocker l(&mutex_);
        return lines_;
    }

private:
    mutable QMutex mutex_;
    QStringList lines_;
};

// The lines matching `re`, and the sum of their first captured number.
struct Counted {
    qsizetype lines = 0;
    int sum = 0;
};
Counted count_lines(const QStringList& lines, const QRegularExpression& re) {
    Counted c;
    for (const QString& l : lines) {
        const QRegularExpressionMatch m = re.match(l);
        if (m.hasMatch()) {
            ++c.lines;
            c.sum += m.captured(1).toInt();
        }
    }
    return c;
}
const QRegularExpression kQueueFull(R"(^!! IPC_Queue voll: (\d+) Zeilen abgewiesen$)");

// An IPC server in front of a real IPC queue that nobody empties until the test does.
struct QueuedIpc {
    explicit QueuedIpc(std::chrono::milliseconds idle = TIPCServer::default_idle_limit) {
        TIPCServer::Events e;
        e.log = [this](const QString& t) { log.add(t); };
        e.debug_level = [this] { return level.load(); };
        e.enqueue = [this](const QString& t) { queue.push({.Fdata = t}); };
        e.queue_size = [this] { return queue.count(); };
        server = std::make_unique<TIPCServer>(0, std::move(e), idle);
        server->Activate();
    }
    QStringList drain() {
        QStringList out;
        while (const auto item = queue.take())
            out << item->Fdata;
        return out;
    }

    LogList log;
    std::atomic<int> level{0};
    TLockedQueue<TIPC_QueueObject> queue;
    std::unique_ptr<TIPCServer> server;
};

// Either console, with what the tests need to know of it.
class ConsoleRig {
public:
    enum Kind { Ipc, Telnet };

    ConsoleRig(Kind kind, std::chrono::milliseconds idle) : kind_(kind) {
        if (kind == Ipc) {
            ipc_ = std::make_unique<QueuedIpc>(idle);
            return;
        }
        auto host = std::make_unique<FakeHost>();
        host_ = host.get();
        telnet_ = std::make_unique<TTelnetServer>(0, "BVWinS Version [1]", std::move(host), nullptr, idle);
        telnet_->Activate();
    }

    const char* name() const { return kind_ == Ipc ? "IPC" : "telnet"; }
    quint16 port() const { return kind_ == Ipc ? ipc_->server->port() : telnet_->port(); }
    int max_connections() const {
        return kind_ == Ipc ? TIPCServer::max_connections : TTelnetServer::max_connections;
    }
    QStringList logs() const { return kind_ == Ipc ? ipc_->log.lines() : host_->log_lines(); }
    QString failure(const QString& message) const {
        return (kind_ == Ipc ? "!!! IPCServerExecute [" : "!!! TelnetServerExecute [") + message + "]";
    }
    // The line of an idle close: the IPC server's is routine (written above level 2, set here),
    // the telnet console's a failure.
    QString idle_line(const QString& message) const {
        return kind_ == Ipc ? "IPC idle [" + message + "]" : failure(message);
    }
    void set_level(int level) {
        if (ipc_)
            ipc_->level = level;
    }
    QRegularExpression refused_line() const {
        return QRegularExpression(
            QStringLiteral(R"(^!! %1: Verbindungen abgewiesen: (\d+) \(höchstens %2 zugleich\)$)")
                .arg(kind_ == Ipc ? "IPC-Server" : "Telnet-Server")
                .arg(max_connections()));
    }
    // True when the connection is served: the IPC server answers a line, the console greets.
    bool served(QTcpSocket& s) const {
        if (kind_ == Ipc) {
            s.write("x\n");
            return read_bytes(s, kAccepted.size()) == kAccepted;
        }
        return read_reply(s) == "BVWinS Version [1]\r\n\r\n";
    }

    // Opens as many connections as the server serves at a time; with `check`, each must be served.
    std::vector<std::unique_ptr<QTcpSocket>> fill(bool check) const {
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        for (int i = 0; i < max_connections(); ++i) {
            auto c = connect_to(port());
            if (!c || (check && !served(*c))) {
                ADD_FAILURE() << "connection " << i << " not served";
                break;
            }
            clients.push_back(std::move(c));
        }
        return clients;
    }

private:
    Kind kind_;
    std::unique_ptr<QueuedIpc> ipc_;
    FakeHost* host_ = nullptr;
    std::unique_ptr<TTelnetServer> telnet_;
};

} // namespace

// The queue never holds more than its limit, whether one connection or several fill it; the
// refused lines are answered as such and logged as one count per burst, and nothing queued is
// lost.
TEST(ConsoleIpcQueue, AFloodBeyondTheLimitIsRefusedCountedAndLosesNothingQueued) {
    constexpr int total = 1300;
    for (const int connections : {1, 4}) {
        SCOPED_TRACE(connections);
        QueuedIpc ipc;
        const int per_connection = total / connections;
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        std::vector<QList<QByteArray>> sent(connections);
        for (int c = 0; c < connections; ++c) {
            clients.push_back(connect_to(ipc.server->port()));
            ASSERT_TRUE(clients.back());
            for (int i = 0; i < per_connection; ++i)
                sent[c] << QStringLiteral("{\"c\":%1,\"n\":%2}").arg(c).arg(i).toUtf8();
        }
        for (int c = 0; c < connections; ++c)
            clients[c]->write(sent[c].join('\n') + '\n');

        QStringList accepted; // in each connection's order
        int refused = 0;
        for (int c = 0; c < connections; ++c) {
            const QList<QByteArray> replies = read_lines(*clients[c], per_connection);
            ASSERT_EQ(replies.size(), per_connection) << c;
            // the queue is never emptied here, so each connection's accepted lines come first
            int i = 0;
            for (; i < per_connection && replies[i] + "\r\n" == kAccepted; ++i)
                accepted << QString::fromUtf8(sent[c][i]);
            for (; i < per_connection; ++i) {
                ASSERT_EQ(replies[i] + "\r\n", kRefused) << c << " " << i;
                ++refused;
            }
        }
        EXPECT_EQ(accepted.size(), TIPCServer::max_queue);
        EXPECT_EQ(refused, connections * per_connection - TIPCServer::max_queue);

        clients.clear();
        QTRY_VERIFY_WITH_TIMEOUT(count_lines(ipc.log.lines(), kQueueFull).sum == refused, kWait);
        const qsizetype count_lines_after_flood = count_lines(ipc.log.lines(), kQueueFull).lines;
        if (connections == 1)
            EXPECT_EQ(count_lines_after_flood, 1);
        else
            EXPECT_LE(count_lines_after_flood, connections);

        QStringList queued = ipc.drain();
        if (connections == 1) {
            EXPECT_EQ(queued, accepted);
        } else { // the connections interleave, each in its own order
            ASSERT_EQ(queued.size(), accepted.size());
            for (int c = 0; c < connections; ++c) {
                const QString mark = QStringLiteral("{\"c\":%1,").arg(c);
                EXPECT_EQ(queued.filter(mark), accepted.filter(mark)) << c;
            }
        }

        // with room again a line is queued, and there is nothing more to count
        auto again = connect_to(ipc.server->port());
        ASSERT_TRUE(again);
        again->write("after\n");
        EXPECT_EQ(read_bytes(*again, kAccepted.size()), kAccepted);
        again.reset();
        QTRY_VERIFY_WITH_TIMEOUT(ipc.log.lines().count("!!! IPCServerExecute [connection closed by peer]") ==
                                     connections + 1,
                                 kWait);
        EXPECT_EQ(ipc.drain(), QStringList{"after"});
        EXPECT_EQ(count_lines(ipc.log.lines(), kQueueFull).lines, count_lines_after_flood);
    }
}

// Connections that send nothing are closed after the limit, so that they cannot hold every place.
TEST(ConsoleIdleLimit, IdleConnectionsAreClosedAndFreeTheirPlaces) {
    for (const ConsoleRig::Kind kind : {ConsoleRig::Ipc, ConsoleRig::Telnet}) {
        // Well above a stall between the last connect and its first line on a loaded machine.
        ConsoleRig rig(kind, 1500ms);
        SCOPED_TRACE(rig.name());
        rig.set_level(3);
        const auto idle = rig.fill(false);
        ASSERT_EQ(int(idle.size()), rig.max_connections());
        for (auto& c : idle)
            EXPECT_TRUE(closed_by_server(*c));
        QTRY_COMPARE_WITH_TIMEOUT(
            rig.logs().count(rig.idle_line("1500 ms ohne Daten, Verbindung geschlossen")),
            rig.max_connections(), kWait);
        EXPECT_TRUE(rig.logs().filter("closed by peer").isEmpty());
        if (kind == ConsoleRig::Ipc) {
            EXPECT_TRUE(rig.logs().filter(QRegularExpression("^!!")).isEmpty())
                << rig.logs().join('\n').toStdString();
        }

        auto next = connect_to(rig.port());
        ASSERT_TRUE(next);
        EXPECT_TRUE(rig.served(*next));
    }
}

// A refused connection leaves a log line; refusals close together share one.
// The administration program's link left alone for many of the service's idle limits (minutes
// of an open program, here limits of 200 ms): each idle close is routine and writes no line at
// the everyday level, the program reconnects and announces itself again, and its link still
// carries a test SMS afterwards.
TEST(ConsoleIpcAdminClient, AnIdleProgramKeepsItsLinkWithoutFailureLines) {
    QueuedIpc ipc(200ms);
    // Lines that call for an operator. A connection the program gives up on after its 100 ms
    // connect time-out (a loaded machine) is closed by the program itself, which the server
    // rightly reports as a peer's close: that is not what this test looks at.
    const auto alarming = [&ipc] {
        return ipc.log.lines().filter(
            QRegularExpression(R"(^!!(?!! IPCServerExecute \[connection closed by peer\]$))"));
    };
    TIpcClient client(ipc.server->port(), true, 0);
    client.tmr_IPC->setInterval(50); // the program's reconnect, 2 s in use
    client.start();
    const QString status = QStringLiteral(R"({"actions":[{"action":"get_status"}]})");
    QStringList received;
    // Four announcements: the first three connections were each closed for being idle.
    QTRY_VERIFY_WITH_TIMEOUT((received << ipc.drain(), received.size() >= 4), kWait);
    EXPECT_EQ(received.count(status), received.size()) << received.join('\n').toStdString();
    EXPECT_EQ(alarming(), QStringList());
    EXPECT_TRUE(ipc.log.lines().filter("ohne Daten").isEmpty()) << ipc.log.lines().join('\n').toStdString();

    // The link is there again and carries a request (sent again should it meet an idle close).
    const auto sms_arrived = [&] {
        if (client.isConnected())
            client.send_sms("0123", "Test");
        received << ipc.drain();
        return !received.filter("send_sms").isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(sms_arrived(), kWait);
    EXPECT_EQ(alarming(), QStringList());
}

TEST(ConsoleConnectionLimit, RefusedConnectionsAreLoggedAndCounted) {
    for (const ConsoleRig::Kind kind : {ConsoleRig::Ipc, ConsoleRig::Telnet}) {
        ConsoleRig rig(kind, 10min);
        SCOPED_TRACE(rig.name());
        const auto clients = rig.fill(true);
        ASSERT_EQ(int(clients.size()), rig.max_connections());
        int refused = 0;
        for (int i = 0; i < 3; ++i) {
            auto extra = connect_to(rig.port());
            if (!extra)
                continue; // not accepted by the system at all: the server never saw it
            EXPECT_TRUE(closed_by_server(*extra));
            ++refused;
        }
        if (refused == 0)
            GTEST_SKIP() << "the system accepted no extra connection";
        QTRY_COMPARE_WITH_TIMEOUT(count_lines(rig.logs(), rig.refused_line()).sum, refused, kWait);
        EXPECT_GE(count_lines(rig.logs(), rig.refused_line()).lines, 1);
    }
}

// Text from the peer reaches the log with its control characters written out.
TEST(ConsoleLogLines, ControlCharactersFromThePeerAreWrittenOut) {
    {
        QueuedIpc ipc;
        ipc.level = 3;
        auto c = connect_to(ipc.server->port());
        ASSERT_TRUE(c);
        const QByteArray line("a\rb\x1b[2Jc\x7f\xc2\x85\tn\0l", 15);
        c->write(line + "\n");
        ASSERT_EQ(read_bytes(*c, kAccepted.size()), kAccepted);
        EXPECT_EQ(ipc.drain(), QStringList{QString::fromUtf8(line)}) << "queued unchanged";
        QTRY_VERIFY_WITH_TIMEOUT(!ipc.log.lines().filter("ICP execute").isEmpty(), kWait);
        const QString logged = ipc.log.lines().filter("ICP execute").first();
        EXPECT_TRUE(logged.endsWith(R"( [a\x0Db\x1B[2Jc\x7F\x85)"
                                    "\t"
                                    R"(n\x00l])"))
            << logged.toStdString();
    }
    {
        auto host_owner = std::make_unique<FakeHost>();
        FakeHost& host = *host_owner;
        host.trigger_throws = true;
        TTelnetServer server(0, "BVWinS Version [1]", std::move(host_owner), nullptr);
        server.Activate();
        auto c = connect_to(server.port());
        ASSERT_TRUE(c);
        read_reply(*c);
        c->write("trigger A\rB\x1b[0m\r\n");
        c->write("debug\r\n"); // the failed line has no reply; this one shows it was handled
        EXPECT_EQ(read_reply(*c), "DEBUG LEVEL 0\r\n\r\n");
        EXPECT_TRUE(host.log_lines().contains(R"(!!! TelnetServerExecute [A\x0DB\x1B[0m])"))
            << host.log_lines().join('\n').toStdString();
    }
}

// A peer that sends lines but reads none of the replies is not read from either once the
// replies pile up: the server's buffers stay bounded, and the connection then counts as idle.
TEST(ConsoleIpcServerLimits, APeerThatReadsNoRepliesIsNotReadFromEither) {
    LogList log;
    std::atomic<qint64> handled{0};
    TIPCServer::Events e;
    e.log = [&log](const QString& t) { log.add(t); };
    e.enqueue = [&handled](const QString&) { ++handled; };
    TIPCServer server(0, std::move(e), 500ms);
    server.Activate();

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    const int small = 4096; // no room on this side for the replies
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    constexpr qint64 lines = 1'000'000; // some 19 MB of replies
    const QByteArray flood = QByteArray("x\n").repeated(lines);
    std::atomic<bool> closed{false};
    std::thread writer([fd, &flood, &closed] {
        qint64 sent = 0;
        while (sent < flood.size()) {
            const ssize_t n = ::send(fd, flood.constData() + sent, size_t(flood.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                break; // closed by the server
            sent += n;
        }
        closed = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(closed.load(), 60000);
    writer.join();
    ::close(fd);
    EXPECT_LT(handled.load(), lines);
    // Closed as an idle connection, which is routine: every other close is a failure line.
    EXPECT_TRUE(log.lines().filter(QRegularExpression("^!!")).isEmpty())
        << log.lines().join('\n').toStdString();
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
