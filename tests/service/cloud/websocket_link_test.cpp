// The cloud link on its own against the stand-in endpoint, with short heartbeat and watchdog
// times: a peer that stops answering pings is dropped and the link logs in again; binary frames
// raise nothing; the end of the link detaches its data event.

#include "service/receivers/cloud/tbv_websocket_thread.h"
#include "tests/common/alarmapi/alarm_api_standin.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/support/deadline.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds a TBV_WebSocketThread with short heartbeat (300 ms), heartbeat time-out (1000 ms) and
// watchdog (300 ms) times, so a lost peer shows within seconds. It collects every Logging text and
// every Data payload into lists that the tests poll. The lambdas capture this. Because link is
// declared after log and data, it is destroyed before the lists its signals write to.
struct Link {
    // ca_file is the certificate the endpoint serves. debug_level stays 0 unless a test asks for
    // more; the fragment test passes 5 to get the handshake logged.
    explicit Link(const QString& ca_file, quint16 port, int debug_level = 0) {
        TBV_WebSocketThread::TOptions o;
        o.apikey = "KEYA123456-x";
        o.app_id = 116;
        o.app_version = "1.0.0.1";
        // All three host entries name the same endpoint, so whichever entry the link moves to, it
        // reaches the one test server.
        o.hosts = {TWebSocketHost{"127.0.0.1", port}, TWebSocketHost{"127.0.0.1", port},
                   TWebSocketHost{"127.0.0.1", port}};
        o.ca_file = ca_file;
        o.debug_level = debug_level;
        o.heartbeat_ms = 300;
        o.heartbeat_timeout_ms = 1000;
        o.watchdog_ms = 300;
        link = std::make_unique<TBV_WebSocketThread>(o);
        QObject::connect(link.get(), &TBV_WebSocketThread::Logging, [this](const QString& t) { log << t; });
        QObject::connect(link.get(), &TBV_WebSocketThread::Data,
                         [this](const QString&, const QString& d) { data << d; });
    }
    // QStringList::count matches whole lines only. With n = 2, wait_log("Connect", 2) therefore
    // waits for a second, separate "Connect" line, not for a longer line that contains the word.
    bool wait_log(const QString& line, int n = 1) {
        return QTest::qWaitFor([&] { return log.count(line) >= n; }, test_deadline(30000));
    }
    QStringList log, data;
    std::unique_ptr<TBV_WebSocketThread> link;
};

} // namespace

TEST(WebSocketLink, SilentPeerIsDroppedAndTheLinkComesBack) {
    QTemporaryDir dir;
    QString cert, key;
    ASSERT_TRUE(make_test_certificate(dir.path(), cert, key));
    DecoderServerProcess cloud(QStringLiteral("cloud_endpoint.py"));
    ASSERT_TRUE(
        cloud.start({"--cert", cert, "--key", key, "--after-login", "B:bin", "--after-login", "T:eins"}));
    Link l(cert, cloud.port());
    l.link->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.data.size() >= 1; }, test_deadline(30000)))
        << l.log.join('\n').toStdString();
    EXPECT_EQ(l.data, QStringList{"eins"}) << "the binary frame raised nothing";
    EXPECT_TRUE(l.link->online());
    // Heartbeat pings reach the endpoint while the link is up, before the endpoint is muted.
    ASSERT_TRUE(cloud.waitFor("PING 1")) << "a ping while the link is up";

    // With pings unanswered, the 1000 ms heartbeat time-out makes the link log the no-answer
    // error, disconnect and go back to the primary host. It then connects a second time, and the
    // endpoint's after-login text raises a second data event.
    ASSERT_TRUE(cloud.command("MUTE"));
    ASSERT_TRUE(l.wait_log("Error: keine Antwort auf den Ping")) << l.log.join('\n').toStdString();
    EXPECT_TRUE(l.wait_log("Disconnect"));
    EXPECT_TRUE(l.wait_log("WatchDog => Primary"));
    ASSERT_TRUE(l.wait_log("Connect", 2)) << l.log.join('\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return l.data.size() >= 2; }, test_deadline(30000)));

    // Ended, the link hands on nothing more.
    l.link->TerminateThread();
    EXPECT_FALSE(l.link->online());
    EXPECT_TRUE(l.log.contains("close_socket"));
    // The data count is taken before the endpoint sends again, so any late text would show as
    // growth.
    const qsizetype before = l.data.size();
    EXPECT_TRUE(cloud.waitFor("CLOSED 2")) << "the connection is closed at once";
    ASSERT_TRUE(cloud.command("SEND spät"));
    EXPECT_EQ(l.data.size(), before);
}

// A message in three frames: "Fragmented" for each frame but the last, one data event for the
// whole; above level 4 the handshake's request is logged.
TEST(WebSocketLink, FragmentedMessageIsLoggedAndHandedOnWhole) {
    QTemporaryDir dir;
    QString cert, key;
    ASSERT_TRUE(make_test_certificate(dir.path(), cert, key));
    DecoderServerProcess cloud(QStringLiteral("cloud_endpoint.py"));
    ASSERT_TRUE(cloud.start({"--cert", cert, "--key", key}));
    Link l(cert, cloud.port(), 5);
    l.link->start();
    // The endpoint is sent fragments only once it has received the link's login frame.
    ASSERT_TRUE(cloud.waitFor("TEXT 1")) << "the login";
    ASSERT_TRUE(cloud.command("FRAGMENTS ein|ge|teilt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !l.data.isEmpty(); }, test_deadline(30000)))
        << l.log.join('\n').toStdString();
    EXPECT_EQ(l.data, QStringList{"eingeteilt"});
    EXPECT_EQ(l.log.count("Fragmented"), 2);
    // At level 5 the handshake's request line and Host header (with the endpoint's port) are
    // logged exactly once.
    EXPECT_EQ(
        l.log.filter(QRegularExpression("^Handshake:\\[GET / HTTP/1.1\\]\\[Host: 127.0.0.1:\\d+\\]")).size(),
        1)
        << l.log.join('\n').toStdString();
    l.link->TerminateThread();
}

// The QCoreApplication gives QTest::qWaitFor an event loop, so queued signals from the link's
// thread reach the lambdas.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
