// The TetraControl client in the test's process against the live-feed stand-in
// (tests/peers/tetracontrol_server) on 127.0.0.1.

#include "service/receivers/tetracontrol/tetracontrol_thread.h"
#include "tests/service/cult/radio_print.h"
#include "tests/service/tetracontrol/tetracontrol_server_process.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/free_port.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Longer than one check period of 10 s.
constexpr int CheckWaitMs = 25000;

struct Client {
    Client(quint16 port, const QString& token, int level = 0)
        : client((ctx.set_debug_level(level), ctx), QStringLiteral("127.0.0.1"), port, token,
                 test_status_rules()) {
        QObject::connect(&client, &TTetraControlThread::Telegram,
                         [this](const TRadioTelegram& t) { telegrams << t; });
        QObject::connect(&client, &TTetraControlThread::LoggingData, [this](const QString& t) { log << t; });
        QObject::connect(&client, &TTetraControlThread::StatusChange,
                         [this](TServiceStatus s) { status << s; });
    }
    // Starts the client with a ping every interval_ms and deadline_ms for its answer.
    void start_pinging(int interval_ms, int deadline_ms) {
        client.ping_interval_ms = interval_ms;
        client.ping_deadline_ms = deadline_ms;
        client.start();
    }
    bool wait(const std::function<bool()>& done, int timeoutMs = 10000) {
        QTRY_LOOP_IMPL(done(), test_deadline(timeoutMs), 20);
        return done();
    }

    // What the client emits outlives it: its destructor still logs.
    QList<TRadioTelegram> telegrams;
    QStringList log;
    QList<TServiceStatus> status;
    FakePipelineContext ctx;
    TTetraControlThread client;
};

TEST(TetraControlClient, PathTokenAndMessages) {
    TetraControlServerProcess server;
    ASSERT_TRUE(server.start());
    Client c(server.port(), QStringLiteral("s3cr3t"), 3);
    EXPECT_EQ(c.client.url(), QStringLiteral("ws://127.0.0.1:%1/live.json").arg(server.port()));
    c.client.start();
    ASSERT_TRUE(server.waitFor("REQUEST"));
    ASSERT_TRUE(server.waitFor("CONNECTED"));
    EXPECT_TRUE(server.allLines().contains("REQUEST /live.json"));
    EXPECT_TRUE(server.allLines().contains("HEADER Authorization: Bearer s3cr3t"));
    ASSERT_TRUE(c.wait([&] { return c.log.contains("Connect"); }));
    EXPECT_EQ(c.status, QList<TServiceStatus>({stOFFLINE, stONLINE}));
    EXPECT_EQ(c.client.status(), stONLINE);

    // an SDS and a status; a message that is no JSON; a binary message; then a status again
    const QString sds = R"({"type":"sds","srcSSI":"1001","destSSI":"2002","text":"Brand"})";
    ASSERT_TRUE(server.command("SEND " + sds));
    ASSERT_TRUE(server.command(R"(SEND {"type":"status","srcSSI":1001,"status":7})"));
    ASSERT_TRUE(server.command("SEND kein JSON"));
    ASSERT_TRUE(server.command(R"(BINARY {"type":"status","srcSSI":"1001","status":"3"})"));
    ASSERT_TRUE(server.command(R"(SEND {"type":"status","srcSSI":"1001","status":"4"})"));
    ASSERT_TRUE(c.wait([&] { return c.telegrams.size() >= 3; }));
    EXPECT_EQ(c.telegrams,
              QList<TRadioTelegram>({TSdsTelegram{"22", "", "1001", "", "2002", "", "Brand", asTETRACONTROL},
                                     TFmsIssiTelegram{"1001", "7"}, TFmsIssiTelegram{"1001", "4"}}));
    // each text message reached the data event unchanged
    EXPECT_EQ(c.ctx.lines_equal("tetracontrol: " + sds), 1);
    EXPECT_EQ(c.ctx.lines_equal("tetracontrol: kein JSON"), 1);
    EXPECT_EQ(c.ctx.lines_with("!!! tetracontrol_dataevent ["), 1);
    EXPECT_EQ(c.ctx.lines_with("tetracontrol: "), 4);

    // a message above 1 MiB is refused: the connection ends
    ASSERT_TRUE(server.command(QStringLiteral("BIG %1").arg(TTetraControlThread::MaxMessageBytes + 1)));
    ASSERT_TRUE(c.wait([&] { return c.log.contains("Disconnect"); }));
    EXPECT_EQ(c.ctx.lines_with("tetracontrol: "), 4);
    c.client.stop();
}

TEST(TetraControlClient, NoTokenNoAuthorizationHeader) {
    TetraControlServerProcess server;
    ASSERT_TRUE(server.start());
    Client c(server.port(), QString());
    c.client.start();
    ASSERT_TRUE(server.waitFor("CONNECTED"));
    EXPECT_TRUE(server.allLines().filter("HEADER Authorization").isEmpty());
}

TEST(TetraControlClient, OfflineAtEachCheckWhileAwayAndReconnectsAfterADrop) {
    const quint16 port = free_port();
    Client c(port, QStringLiteral("t"));
    c.client.start();
    // nobody listens: each check reports stOFFLINE and a failed connection
    ASSERT_TRUE(c.wait([&] { return c.log.filter("EConnect-Exception:").size() >= 2; }, CheckWaitMs));
    EXPECT_GE(c.status.count(stOFFLINE), 2);
    EXPECT_EQ(c.status.count(stONLINE), 0);
    EXPECT_EQ(c.log.filter("not connected, try connect...").size(), c.status.count(stOFFLINE));

    TetraControlServerProcess server;
    ASSERT_TRUE(server.start(port));
    ASSERT_TRUE(server.waitFor("CONNECTED", CheckWaitMs));
    ASSERT_TRUE(c.wait([&] { return c.status.count(stONLINE) == 1; }));

    // the server drops the connection; the next check connects anew
    ASSERT_TRUE(server.command("DROP"));
    ASSERT_TRUE(c.wait([&] { return c.log.contains("Disconnect"); }));
    EXPECT_EQ(c.status.last(), stOFFLINE);
    ASSERT_TRUE(server.waitFor("CONNECTED", CheckWaitMs));
    ASSERT_TRUE(c.wait([&] { return c.status.count(stONLINE) == 2; }));
    EXPECT_EQ(c.log.count("Connect"), 2);
    ASSERT_TRUE(server.command(R"(SEND {"type":"status","srcSSI":"9","status":"1"})"));
    ASSERT_TRUE(c.wait([&] { return c.telegrams.size() == 1; }));
    EXPECT_EQ(c.telegrams.first(), TRadioTelegram(TFmsIssiTelegram{"9", "1"}));
}

// A TetraControl host that completes the WebSocket handshake and then falls silent without closing,
// as a host does that is switched off or cut off by a packet filter: it never answers a ping.
class SilentHost {
public:
    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return server_.serverPort(); }
    // Connections that got their handshake answered.
    int handshakes() const { return handshakes_; }
    // Open connections.
    int open() const {
        int n = 0;
        for (const auto& s : sockets_)
            n += s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
        return n;
    }

    SilentHost() {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                sockets_.emplace_back(s);
                auto head = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, [this, s, head] {
                    if (head->contains("\r\n\r\n")) {
                        s->readAll(); // pings: read, never answered
                        return;
                    }
                    *head += s->readAll();
                    if (head->contains("\r\n\r\n"))
                        answer(*s, *head);
                });
            }
        });
    }

private:
    void answer(QTcpSocket& s, const QByteArray& head) {
        QByteArray key;
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("sec-websocket-key:"))
                key = line.mid(18).trimmed();
        const QByteArray accept =
            QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
                .toBase64();
        s.write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Accept: " +
                accept + "\r\n\r\n");
        ++handshakes_;
    }

    QTcpServer server_;
    std::vector<std::unique_ptr<QTcpSocket>> sockets_;
    int handshakes_ = 0;
};

// A host that falls silent is noticed by the ping's deadline: the link logs it, goes offline,
// drops the connection and connects again.
TEST(TetraControlClient, AHostThatFallsSilentIsDroppedAndReconnected) {
    SilentHost host;
    ASSERT_TRUE(host.listen());
    Client c(host.port(), QString());
    c.start_pinging(200, 1000);
    ASSERT_TRUE(c.wait([&] { return c.status.count(stONLINE) == 1; }));
    ASSERT_TRUE(c.wait([&] { return c.log.contains("Error:[keine Antwort auf den Ping]"); }))
        << c.log.join('\n').toStdString();
    EXPECT_EQ(c.log.count("Disconnect"), 1);
    EXPECT_TRUE(c.status.mid(c.status.indexOf(stONLINE)).contains(stOFFLINE));
    // The silent connection is closed and a new one made.
    ASSERT_TRUE(c.wait([&] { return host.handshakes() == 2 && c.status.count(stONLINE) == 2; }))
        << c.log.join('\n').toStdString();
    EXPECT_TRUE(c.wait([&] { return host.open() == 1; }));
    EXPECT_EQ(c.log.filter("not connected, try connect...").size(), 2);
    c.client.stop();
}

// A host that answers its pings keeps the link through many of them.
TEST(TetraControlClient, AHostThatAnswersPingsKeepsTheLink) {
    TetraControlServerProcess server;
    ASSERT_TRUE(server.start());
    Client c(server.port(), QString());
    c.start_pinging(100, 1000);
    ASSERT_TRUE(server.waitFor("CONNECTED"));
    ASSERT_TRUE(c.wait([&] { return c.status.count(stONLINE) == 1; }));
    QTest::qWait(3000); // thirty pings, three times the deadline
    EXPECT_FALSE(c.log.contains("Disconnect")) << c.log.join('\n').toStdString();
    EXPECT_EQ(c.client.status(), stONLINE);
    ASSERT_TRUE(server.command(R"(SEND {"type":"status","srcSSI":"9","status":"1"})"));
    ASSERT_TRUE(c.wait([&] { return c.telegrams.size() == 1; }));
}

} // namespace

// The sockets, the name look-up and the event loops of the tests need an application object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
