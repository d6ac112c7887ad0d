// The IPC client against a TCP server on loopback standing in for the alarm service's IPC port.
#include "admin/ui/service/ipc_client.h"

#include "tests/support/deadline.h"
#include "tests/support/free_port.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Accepts connections and collects the lines each one sends.
class TIpcServer {
public:
    bool listen(quint16 port) { return server_.listen(QHostAddress::LocalHost, port); }
    void close() {
        server_.close();
        for (QTcpSocket* s : sockets_)
            s->abort();
    }
    int connections() {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            sockets_.push_back(s);
            received_.emplace_back();
        }
        return int(sockets_.size());
    }
    // Everything connection n sent so far.
    QByteArray received(int n) {
        connections();
        received_[size_t(n)] += sockets_[size_t(n)]->readAll();
        return received_[size_t(n)];
    }
    // Drops every connection from the server's side.
    void drop_all() {
        for (QTcpSocket* s : sockets_)
            s->disconnectFromHost();
    }

private:
    QTcpServer server_;
    std::vector<QTcpSocket*> sockets_;
    std::vector<QByteArray> received_;
};

const QByteArray kStatusLine = "{\"actions\":[{\"action\":\"get_status\"}]}\r\n";

} // namespace

TEST(IpcClient, AnnouncesItselfOnEveryConnectionAndReconnects) {
    const quint16 port = free_port();
    ASSERT_NE(port, 0);
    // The alarm service is not there yet: the client keeps trying.
    TIpcClient client(port, true, 0);
    client.start();
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(client.tmr_IPC->isActive());
    EXPECT_EQ(client.tmr_IPC->interval(), 2000);

    TIpcServer server;
    ASSERT_TRUE(server.listen(port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections() == 1 && client.isConnected(); },
                                test_deadline(15000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received(0) == kStatusLine; }, test_deadline(10000)));

    // The service goes away and comes back: a new connection, announced again.
    server.drop_all();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.isConnected(); }, test_deadline(10000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections() == 2; }, test_deadline(15000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received(1) == kStatusLine; }, test_deadline(10000)));
}

TEST(IpcClient, InactiveClientNeverConnects) {
    const quint16 port = free_port();
    TIpcServer server;
    ASSERT_TRUE(server.listen(port));
    TIpcClient client(port, false, 0);
    client.start();
    EXPECT_FALSE(client.tmr_IPC->isActive());
    QTest::qWait(300); // nothing is to happen: a short look is all a test can take
    EXPECT_EQ(server.connections(), 0);
    EXPECT_FALSE(client.send_sms(QStringLiteral("0171"), QStringLiteral("x")));
}

TEST(IpcClient, SmsLineIsOneLineWithTheNumberTrimmedAndTheTextsLinesJoined) {
    const quint16 port = free_port();
    TIpcServer server;
    ASSERT_TRUE(server.listen(port));
    TIpcClient client(port, true, 0);
    client.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.isConnected() && server.received(0) == kStatusLine; },
                                test_deadline(15000)));

    ASSERT_TRUE(
        client.send_sms(QStringLiteral("  0171 234 567 \t"), QStringLiteral("Probealarm\r\nHaus \"Süd\"")));
    const QByteArray expected = kStatusLine +
                                "{\"actions\":[{\"action\":\"send_sms\",\"dnr\":\"0171 234 567\","
                                "\"text\":\"Probealarm\\nHaus \\\"S\xC3\xBC"
                                "d\\\"\"}]}\r\n";
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received(0) == expected; }, test_deadline(10000)))
        << server.received(0).toStdString();
}

TEST(IpcClient, NothingIsSentWhileDisconnected) {
    const quint16 port = free_port();
    TIpcClient client(port, true, 0);
    client.start();
    EXPECT_FALSE(client.send_sms(QStringLiteral("0171"), QStringLiteral("Text")));
}
