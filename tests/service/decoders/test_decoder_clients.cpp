// The decoder clients against the decoder stand-in (tests/peers/decoder_server.py) on loopback:
// login, telegrams, lines split over two writes, reconnection and status changes.

#include "service/receivers/decoders/fms32_telnet_thread.h"
#include "service/receivers/decoders/monitord_telnet_thread.h"
#include "service/receivers/decoders/poc32_telnet_thread.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/service/decoders/telegram_recorder.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

// Longer than one check period of 10 s: reconnection must happen within it.
constexpr int ReconnectWaitMs = 15000;

// The client's status changes besides its telegrams and log lines.
struct Recorder : TelegramRecorder {
    QList<TServiceStatus> status;

    void watch(TTelnetThread* client) {
        TelegramRecorder::watch(*client);
        QObject::connect(client, &TTelnetThread::StatusChange, [this](TServiceStatus s) { status << s; });
    }
    bool waitForStatus(TServiceStatus s, int count = 1, int timeoutMs = ReconnectWaitMs) {
        QTRY_LOOP_IMPL(status.count(s) >= count, timeoutMs, 50);
        return status.count(s) >= count;
    }
    bool waitForTelegrams(int count, int timeoutMs = 10000) {
        QTRY_LOOP_IMPL(telegrams.size() >= count, timeoutMs, 50);
        return telegrams.size() >= count;
    }
};

TEST(Fms32Client, ConnectsAndHandsOnTelegrams) {
    DecoderServerProcess server;
    ASSERT_TRUE(server.start({"--kind", "fms32", "--telnet-options"}));
    Recorder r;
    TFMS32TelnetThread client(r.context, "127.0.0.1", server.port(), 0);
    client.setStart_wait_time(0);
    r.watch(&client);
    client.Start();
    ASSERT_TRUE(r.waitForStatus(stONLINE));
    EXPECT_EQ(r.status.mid(0, 2), QList<TServiceStatus>({stCONNECTING, stONLINE}));
    EXPECT_TRUE(r.log.contains("not connected, try connect..."));
    EXPECT_TRUE(r.log.contains("OnConnect"));
    EXPECT_TRUE(r.log.contains("TelnetOnStatus:connected")); // the decoder clients' wording
    ASSERT_TRUE(server.waitFor("CONNECTED"));
    // The offered telnet options are refused: DONT ECHO, WONT TERMINAL-TYPE.
    ASSERT_TRUE(server.waitFor("NEGOTIATION"));
    EXPECT_TRUE(server.allLines().contains("NEGOTIATION fffe01fffc18"));

    ASSERT_TRUE(server.command("SEND POC\\t0123456\\t3\\tBrand \\xc4u\\xdferer Weg"));
    QTest::qWait(300);
    ASSERT_TRUE(server.command("SEND \\r\\nZVEI\\t25832\\t1\\t2\\r\\n"));
    ASSERT_TRUE(r.waitForTelegrams(2));
    QTest::qWait(200);
    // the lines of all fields, not those of the kinds
    QList<QStringList> lines;
    for (const QString& line : r.context.log().filter(QRegularExpression("^fms32:(?!(FMSTlg|ZVEI|POC)[: ])")))
        lines << line.mid(6).split(u'|');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(r.context.log().filter("fms32:POC:").size(), 1);
    EXPECT_EQ(lines[0].mid(0, 4), QStringList({"0123456", "3", QString::fromUtf8("Brand Äußerer Weg"), ""}));
    EXPECT_EQ(r.context.log().filter("fms32:ZVEI:").size(), 1);
    EXPECT_EQ(lines[1].mid(0, 3), QStringList({"25832", "1", "2"}));
    EXPECT_EQ(r.telegrams,
              QList<TDecoderTelegram>({TPocsagTelegram{"0123456", "2", QString::fromUtf8("Brand Äußerer Weg"),
                                                       r.context.now(), asFMS32},
                                       TZveiTelegram{"25832", "0", "1-2", asFMS32}}));

    client.Terminate();
    EXPECT_EQ(r.status.last(), stOFFLINE);
    EXPECT_TRUE(r.log.contains("OnDisconnected"));
}

TEST(Poc32Client, AnswersThePasswordPromptOnceAndReceivesTelegrams) {
    DecoderServerProcess server;
    ASSERT_TRUE(server.start({"--kind", "poc32", "--password", "geheim", "--prompt", "Pass"}));
    Recorder r;
    r.context.set_debug_level(2); // the fields of every line are logged
    r.context.set_now(QDateTime(QDate(2024, 2, 1), QTime(10, 11, 30)));
    TPOC32TelnetThread client(r.context, "127.0.0.1", server.port(), 0, "geheim");
    client.setStart_wait_time(0);
    r.watch(&client);
    client.Start();
    ASSERT_TRUE(server.waitFor("CONNECTED"));
    QTest::qWait(300);
    // The rest of the prompt follows in a second write, without a line end.
    ASSERT_TRUE(server.command("SEND word: "));
    ASSERT_TRUE(server.waitFor("LOGIN OK", 10000));
    QTest::qWait(300);
    EXPECT_EQ(server.allLines().filter("RECEIVED").size(), 1);
    EXPECT_TRUE(server.allLines().filter("LOGIN FAILED").isEmpty());

    ASSERT_TRUE(server.command("SEND 01.02.2024 10:11:12\\tb\\tc\\t1234567\\te\\t1\\tEinsatz\\r\\n"));
    ASSERT_TRUE(r.waitForTelegrams(1));
    const QList<QStringList> lines = r.fields("poc32: ");
    // the prompt line, ended when it was answered; the empty line of the stand-in's CR LF; the telegram
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].at(0), "Password: ");
    EXPECT_EQ(lines[1], QStringList(7, QString()));
    EXPECT_EQ(lines[2], QStringList({"01.02.2024 10:11:12", "b", "c", "1234567", "e", "1", "Einsatz"}));
    EXPECT_EQ(r.telegrams,
              QList<TDecoderTelegram>({TPocsagTelegram{
                  "1234567", "1", "Einsatz", QDateTime(QDate(2024, 2, 1), QTime(10, 11, 12)), asPOC32}}));
    QTest::qWait(300);
    EXPECT_EQ(server.allLines().filter("RECEIVED").size(), 1);
}

// The first telegram after each login, also after the decoder dropped the connection, reaches the
// intake as a telegram: whether the decoder ends the prompt's line after a right password or not,
// and whether the telegram comes in the same write as the acceptance or later.
struct Poc32LoginCase {
    const char* name;
    QStringList args;            // of the stand-in, besides kind and password
    bool telegramWithAcceptance; // --after-login: no SEND needed
};

void PrintTo(const Poc32LoginCase& c, std::ostream* os) {
    *os << c.name;
}

class Poc32Login : public ::testing::TestWithParam<Poc32LoginCase> {};

constexpr auto Poc32Telegram = "01.02.2024 10:11:12\\tb\\tc\\t1234567\\te\\t1\\tEinsatz\\r\\n";

TEST_P(Poc32Login, FirstTelegramAfterEachLoginIsATelegram) {
    const Poc32LoginCase& c = GetParam();
    DecoderServerProcess server;
    ASSERT_TRUE(server.start(QStringList({"--kind", "poc32", "--password", "geheim"}) + c.args));
    Recorder r;
    const QDateTime sent(QDate(2024, 2, 1), QTime(10, 11, 12));
    r.context.set_now(sent);
    TPOC32TelnetThread client(r.context, "127.0.0.1", server.port(), 0, "geheim");
    client.setStart_wait_time(0);
    r.watch(&client);
    client.Start();
    for (int login = 1; login <= 2; ++login) {
        SCOPED_TRACE(login);
        // the second login follows the reconnection, within one check period
        ASSERT_TRUE(server.waitFor("LOGIN OK", 2 * ReconnectWaitMs));
        if (!c.telegramWithAcceptance) {
            ASSERT_TRUE(server.command(QStringLiteral("SEND ") + Poc32Telegram));
        }
        ASSERT_TRUE(r.waitForTelegrams(login));
        if (login == 1) {
            ASSERT_TRUE(server.command("CLOSE"));
            ASSERT_TRUE(r.waitForStatus(stOFFLINE, 1, 5000));
        }
    }
    const TPocsagTelegram expected{"1234567", "1", "Einsatz", sent, asPOC32};
    EXPECT_EQ(r.telegrams, QList<TDecoderTelegram>({expected, expected}));
    EXPECT_TRUE(r.context.log().filter("!! poc32").isEmpty()) << r.context.log().join('\n').toStdString();
    EXPECT_EQ(r.status.count(stONLINE), 2);
    // one answer per prompt
    EXPECT_EQ(server.allLines().filter("RECEIVED").size(), 2);
    EXPECT_EQ(server.allLines().filter("RECEIVED geheim").size(), 2);
    EXPECT_TRUE(server.allLines().filter("LOGIN FAILED").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Decoder, Poc32Login,
    ::testing::Values(
        Poc32LoginCase{"LineEndAfterLogin", {}, false},
        Poc32LoginCase{"NoLineEndAfterLogin", {"--no-crlf-after-login"}, false},
        Poc32LoginCase{
            "TelegramInTheAcceptanceWrite", {"--no-crlf-after-login", "--after-login", Poc32Telegram}, true},
        Poc32LoginCase{"LineEndAndTelegramInTheAcceptanceWrite", {"--after-login", Poc32Telegram}, true}),
    [](const ::testing::TestParamInfo<Poc32LoginCase>& info) { return std::string(info.param.name); });

TEST(MonitordClient, ReconnectsAfterThePeerClosed) {
    DecoderServerProcess server;
    ASSERT_TRUE(server.start({"--kind", "monitord"}));
    Recorder r;
    TMonitordTelnetThread client(r.context, "127.0.0.1", server.port(), 0, "", "");
    client.setStart_wait_time(0);
    r.watch(&client);
    client.Start();
    ASSERT_TRUE(r.waitForStatus(stONLINE));
    ASSERT_TRUE(server.waitFor("CONNECTED"));
    ASSERT_TRUE(server.command("SEND 320:1700000000:0:1234567:1:48656C6C6F\\r\\n"));
    ASSERT_TRUE(r.waitForTelegrams(1));
    ASSERT_EQ(r.fields("monitord: ").size(), 1);
    EXPECT_EQ(r.fields("monitord: ")[0].mid(0, 6),
              QStringList({"320", "1700000000", "0", "1234567", "1", "48656C6C6F"}));

    // An unfinished line is dropped with the connection, never handed on cut.
    ASSERT_TRUE(server.command("SEND 300:1700000001:0:258"));
    QTest::qWait(200);
    ASSERT_TRUE(server.command("CLOSE"));
    ASSERT_TRUE(r.waitForStatus(stOFFLINE, 1, 5000));
    EXPECT_TRUE(r.log.contains("OnDisconnected"));
    ASSERT_TRUE(r.waitForStatus(stONLINE, 2));
    EXPECT_EQ(r.status, QList<TServiceStatus>({stCONNECTING, stONLINE, stOFFLINE, stCONNECTING, stONLINE}));
    ASSERT_TRUE(server.waitFor("CONNECTED"));
    ASSERT_TRUE(server.command("SEND 300:1700000002:0:25832:1:\\r\\n"));
    ASSERT_TRUE(r.waitForTelegrams(2));
    const QList<QStringList> lines = r.fields("monitord: ");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].mid(0, 5), QStringList({"300", "1700000002", "0", "25832", "1"}));
    EXPECT_EQ(r.telegrams,
              QList<TDecoderTelegram>({TPocsagTelegram{"1234567", "1", "Hello",
                                                       QDateTime::fromSecsSinceEpoch(1700000000), asMONITORD},
                                       TZveiTelegram{"25832", "1", "0", asMONITORD}}));
}

TEST(Fms32Client, DecoderAbsentAtStartIsConnectedLater) {
    // A port that nobody listens on: reserve one, then free it for the stand-in to take later.
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    Recorder r;
    TFMS32TelnetThread client(r.context, "127.0.0.1", port, 0);
    client.setStart_wait_time(0);
    r.watch(&client);
    client.Start();
    ASSERT_TRUE(r.waitForStatus(stOFFLINE, 1, 5000));
    EXPECT_EQ(r.status.mid(0, 2), QList<TServiceStatus>({stCONNECTING, stOFFLINE}));
    EXPECT_TRUE(r.log.contains("Connect-Exception"));

    DecoderServerProcess server;
    ASSERT_TRUE(server.start({"--kind", "fms32"}, port));
    ASSERT_TRUE(r.waitForStatus(stONLINE));
    EXPECT_EQ(r.status.last(), stONLINE);
    EXPECT_EQ(r.status.count(stCONNECTING), r.status.count(stOFFLINE) + 1);
}

TEST(Poc32Client, TerminatedClientDoesNotStartAgain) {
    Recorder r;
    TPOC32TelnetThread client(r.context, "127.0.0.1", 1, 0, "x");
    r.watch(&client);
    client.Terminate();
    client.Start();
    EXPECT_TRUE(r.log.contains("Terminate-Error"));
    EXPECT_TRUE(r.status.isEmpty());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
