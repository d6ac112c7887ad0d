// The TetraControl client in the test's process against the live-feed stand-in
// (tests/peers/tetracontrol_server) on 127.0.0.1.

#include "service/receivers/tetracontrol/tetracontrol_thread.h"
#include "tests/service/cult/radio_print.h"
#include "tests/service/tetracontrol/tetracontrol_server_process.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/free_port.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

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

} // namespace

// The sockets, the name look-up and the event loops of the tests need an application object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
