// A decoder or pager receiver that vanishes without closing its connection: TCP keep-alive on
// every client socket, and a decoder whose packets are dropped in a network namespace of this
// test process (noticed, then reconnected once the drop is lifted).

#include "service/receivers/decoders/poc32_telnet_thread.h"
#include "service/receivers/tcp_keepalive.h"
#include "service/receivers/telnet_client/telnet_client.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/service/decoders/telegram_recorder.h"

#include <QAbstractSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <sched.h>

namespace {

const TTcpKeepAlive kExpected{30, 10, 3};

std::optional<TTcpKeepAlive> keepalive_of_child_socket(const QObject& client) {
    const auto sockets = client.findChildren<QAbstractSocket*>();
    if (sockets.size() != 1 || sockets.front()->state() != QAbstractSocket::ConnectedState)
        return std::nullopt;
    return tcp_keepalive_of(sockets.front()->socketDescriptor());
}

TEST(TcpKeepAlive, HelperSetsTheSettingsOnAConnectedSocketOnly) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket socket;
    EXPECT_FALSE(enable_tcp_keepalive(socket)); // no descriptor yet
    socket.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(socket.waitForConnected(10000));
    EXPECT_EQ(tcp_keepalive_of(socket.socketDescriptor()), std::nullopt); // off by default
    EXPECT_TRUE(enable_tcp_keepalive(socket));
    EXPECT_EQ(tcp_keepalive_of(socket.socketDescriptor()), kExpected);
}

// The decoder client and the pager receivers' client switch it on with every connection.
TEST(TcpKeepAlive, DecoderAndReceiverClientsSwitchItOnWhenConnected) {
    DecoderServerProcess decoder;
    ASSERT_TRUE(decoder.start({"--kind", "poc32"}));
    TelegramRecorder r;
    TPOC32TelnetThread poc32(r.context, "127.0.0.1", decoder.port(), 0, QString());
    poc32.setStart_wait_time(0);
    poc32.Start();
    ASSERT_TRUE(decoder.waitFor("CONNECTED"));
    QTRY_VERIFY_WITH_TIMEOUT(keepalive_of_child_socket(poc32) == kExpected, 15000);
    poc32.Terminate();

    QTcpServer receiver;
    ASSERT_TRUE(receiver.listen(QHostAddress::LocalHost));
    TTelnetClient client(QStringLiteral("127.0.0.1"), receiver.serverPort());
    QStringList log;
    QObject::connect(&client, &TTelnetClient::logLine, [&log](const QString& line) { log << line; });
    client.start();
    QTRY_VERIFY_WITH_TIMEOUT(keepalive_of_child_socket(client) == kExpected, 15000);
    EXPECT_TRUE(log.contains("TelnetOnStatus:[Connected.]"))
        << log.join('\n').toStdString(); // the receivers' wording
}

bool ip(const QStringList& args) {
    return QProcess::execute(QStringLiteral("ip"), args) == 0;
}

// The test process (its main thread, where the client lives, and the stand-in it starts) gets a
// network namespace of its own with the loopback up. Dropping: every address goes to a blackhole
// ahead of the local table; lifting: the blackhole rule goes. Needs the right to create network
// namespaces and the ip program; without them the test is skipped (the option test above stays).
struct PrivateNetwork {
    QString why_not;
    PrivateNetwork() {
        if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty() &&
            QStandardPaths::findExecutable(QStringLiteral("ip"), {"/usr/sbin", "/sbin"}).isEmpty())
            why_not = QStringLiteral("no ip program");
        else if (::unshare(CLONE_NEWNET) != 0)
            why_not = QStringLiteral("no network namespace may be created here");
        else if (!ip({"link", "set", "lo", "up"}) || !ip({"rule", "del", "pref", "0", "lookup", "local"}) ||
                 !ip({"rule", "add", "pref", "100", "lookup", "local"}))
            why_not = QStringLiteral("the namespace's routing cannot be set");
    }
    bool drop() { return ip({"rule", "add", "pref", "10", "blackhole"}); }
    bool lift() { return ip({"rule", "del", "pref", "10"}); }
};

TEST(DecoderLiveness, VanishedDecoderIsNoticedAndReconnectedOnceReachable) {
    PrivateNetwork net;
    if (!net.why_not.isEmpty())
        GTEST_SKIP() << net.why_not.toStdString();
    DecoderServerProcess decoder;
    ASSERT_TRUE(decoder.start({"--kind", "poc32"}));
    TelegramRecorder r;
    QList<TServiceStatus> status;
    TPOC32TelnetThread client(r.context, "127.0.0.1", decoder.port(), 0, QString());
    client.setStart_wait_time(0);
    r.watch(client);
    QObject::connect(&client, &TTelnetThread::StatusChange, [&](TServiceStatus s) { status << s; });
    client.Start();
    ASSERT_TRUE(decoder.waitFor("CONNECTED"));
    QTRY_VERIFY_WITH_TIMEOUT(status.contains(stONLINE), 15000);

    // The decoder host goes silent: no close, no reset, nothing comes back.
    ASSERT_TRUE(net.drop());
    status.clear();
    // Keep-alive: 30 s quiet, then 3 probes 10 s apart, unanswered.
    QTRY_VERIFY_WITH_TIMEOUT(status.contains(stOFFLINE), 180000);
    EXPECT_TRUE(r.log.contains("OnDisconnected")) << r.log.join('\n').toStdString();

    ASSERT_TRUE(net.lift());
    QTRY_VERIFY_WITH_TIMEOUT(status.contains(stONLINE), 60000);
    ASSERT_TRUE(decoder.waitFor("CONNECTED")); // the second connection
    ASSERT_TRUE(decoder.command("SEND 01.02.2024 10:11:12\\tb\\tc\\t1234567\\te\\t1\\tEinsatz\\r\\n"));
    QTRY_COMPARE_WITH_TIMEOUT(r.telegrams.size(), 1, 15000);
    client.Terminate();
}

} // namespace
