// The IPC server and the telnet console over real loopback sockets.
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

#include <gtest/gtest.h>
#include <memory>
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

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
