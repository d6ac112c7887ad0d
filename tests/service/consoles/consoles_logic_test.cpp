// The consoles' logic without sockets: line splitting, the telnet commands and the IPC branch.
#include "common/text/log_safe.h"
#include "service/host/consoles/ipc_request.h"
#include "service/host/consoles/line_buffer.h"
#include "service/host/consoles/telnet_commands.h"
#include "service/host/consoles/telnet_server.h"

#include "tests/service/consoles/fake_console_host.h"

#include <gtest/gtest.h>

namespace {

// Builds a fresh TTelnetCommands over the host for each line and keeps only the reply lines. The
// close flag is dropped, so the quit tests call execute themselves.
QStringList run(FakeHost& host, const QString& line) {
    return TTelnetCommands(host).execute(line).lines;
}

} // namespace

// Trace with a limit of 16: "one\r\ntw" gives "one", with the CR before the LF dropped, and keeps
// "tw" as an unfinished tail, so the next take returns nullopt. "o\n\n\rx\r\n" then completes
// "two", yields an empty line, and gives "\rx", where a CR not directly before the LF stays in the
// line.
TEST(ConsoleLineBuffer, SplitsAtLfDropsCrAndKeepsTheTail) {
    TLineBuffer b(16);
    b.append("one\r\ntw");
    EXPECT_EQ(b.take_line(), QByteArray("one"));
    EXPECT_EQ(b.take_line(), std::nullopt);
    b.append("o\n\n\rx\r\n");
    EXPECT_EQ(b.take_line(), QByteArray("two"));
    EXPECT_EQ(b.take_line(), QByteArray(""));
    EXPECT_EQ(b.take_line(), QByteArray("\rx"));
    EXPECT_FALSE(b.overflow());
}

TEST(ConsoleLineBuffer, OverflowsOnlyBeyondTheLimit) {
    struct Case {
        QByteArray input;
        bool overflow;
    };
    // With a limit of 8, eight characters plus a trailing CR (9 bytes, no LF yet) do not overflow,
    // while nine characters before an LF do. A pending CR at the tail is thus not counted against
    // the limit. An overflowing buffer hands out no line.
    const Case cases[] = {
        {QByteArray(8, 'a') + "\r\n", false},
        {QByteArray(8, 'a') + "\r", false}, // the CR may still be the line's end
        {QByteArray(9, 'a') + "\n", true},
        {QByteArray(10, 'a'), true}, // an unfinished tail that is too long already
    };
    for (const Case& c : cases) {
        TLineBuffer b(8);
        b.append(c.input);
        const auto line = b.take_line();
        EXPECT_EQ(b.overflow(), c.overflow) << c.input.constData();
        if (c.overflow) {
            EXPECT_EQ(line, std::nullopt);
        }
    }
}

TEST(ConsoleTelnetControls, NegotiationAndNulBytesAreRemoved) {
    EXPECT_EQ(strip_telnet_controls("\xff\xfb\x01status\x00"), QByteArray("status"));
    // The explicit length 15 is needed because the literal holds a NUL byte, where the const char*
    // constructor would stop.
    EXPECT_EQ(strip_telnet_controls(QByteArray("\xff\xfa\x18\x00xterm\xff\xf0quit", 15)), QByteArray("quit"));
    // The literal is split so that "b", a hex digit, is not taken into the \xff escape. The
    // expected value shows a doubled 0xFF byte coming out as one.
    EXPECT_EQ(strip_telnet_controls("a\xff\xff"
                                    "b"),
              QByteArray("a\xff"
                         "b"));
}

// With no switch on, "status" is answered with a single ERROR and no status lines.
TEST(ConsoleTelnetCommands, StatusLinesFollowTheSwitchesAndTheRunningThreads) {
    FakeHost h;
    EXPECT_EQ(run(h, "status"), QStringList{"ERROR"}) << "every switch off";

    // s() returns the host's settings by reference, so every change below is seen by the next
    // run().
    TServiceSettings& s = h.s();
    s.fms32.aktiv = true;
    s.fms32.host = "fmshost";
    s.fms32.port = "9300";
    s.poc32.aktiv = true;
    s.poc32.host = "pochost";
    s.poc32.port = "8000";
    s.monitord.aktiv = true;
    s.monitord.host = "m";
    s.monitord.port = "9333";
    s.iow.aktiv = true;
    s.httpserver.aktiv = true;
    s.httpserver.port = "81";
    s.timer.aktiv = true;
    s.gsm.aktiv = true;
    s.gsm.port = "com3";
    s.eventqualify.aktiv = true;
    s.qualify.aktiv = true;
    s.tetra.radios[0].aktiv = true;
    s.tetra.radios[0].port = "com4";
    s.tetra.radios[0].alarmart = "SDS";
    s.websocket.aktiv = true;
    s.soundcards.cards[0].record = true;
    s.soundcards.cards[2].record = true;
    // FMS32, POC32, monitord, IOW, HTTP and the sound cards are reported active only when their
    // feature is in running. Timer, GSM, both qualify switches, TETRA and WebSocket follow their
    // switch alone. Card 1 has record off and so gets no line; card 0 records but is not running,
    // so it is NOT active.
    h.running = {TConsoleFeature::FMS32, TConsoleFeature::IOW, TConsoleFeature::Soundcard2};

    const QStringList expected{"FMS32 active [fmshost:9300]",
                               "POC32 NOT active",
                               "monitord NOT active",
                               "IOW active",
                               "HTTP NOT active",
                               "TIMER active",
                               "GSM active [com3]",
                               "Event Qualify active",
                               "Qualify active",
                               "TETRA active [com4][SDS]",
                               "WebSocket active",
                               "Record Soundcard 0 NOT active",
                               "Record Soundcard 2 active"};
    // The keyword is matched regardless of case and may follow "show", but any word after it turns
    // the reply into ERROR.
    EXPECT_EQ(run(h, "STATUS"), expected);
    EXPECT_EQ(run(h, "show status"), expected);
    EXPECT_EQ(run(h, "status please"), QStringList{"ERROR"});

    // Swapping the running set turns POC32, monitord and HTTP active with their host and port in
    // brackets, and IOW drops to NOT active.
    h.running = {TConsoleFeature::POC32, TConsoleFeature::Monitord, TConsoleFeature::HTTPServer};
    const QStringList lines = run(h, "status");
    EXPECT_TRUE(lines.contains("POC32 active [pochost:8000]"));
    EXPECT_TRUE(lines.contains("monitord active [m:9333]"));
    EXPECT_TRUE(lines.contains("HTTP active [*:81]"));
    EXPECT_TRUE(lines.contains("IOW NOT active"));

    // The page's line names the address and port it bound, whatever [httpserver] ip says; "*" for
    // every address; the setting's port while it cannot listen.
    struct Case {
        const char* ip;
        TListenPoint bound;
        const char* line;
    };
    const Case cases[] = {
        {"localhost", {QHostAddress(QHostAddress::LocalHost), 81}, "HTTP active [127.0.0.1:81]"},
        {"station", {QHostAddress(QStringLiteral("10.1.2.3")), 8081}, "HTTP active [10.1.2.3:8081]"},
        {"", {QHostAddress(QHostAddress::Any), 81}, "HTTP active [*:81]"},
        {"::", {QHostAddress(QHostAddress::AnyIPv6), 81}, "HTTP active [*:81]"},
        {"127.0.0.2", {QHostAddress(QStringLiteral("127.0.0.2")), 0}, "HTTP active [127.0.0.2:81]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip);
        s.httpserver.ip = QLatin1String(c.ip);
        h.http_listens = c.bound;
        // run() is called a second time only to print every status line when the check fails.
        EXPECT_TRUE(run(h, "status").contains(QLatin1String(c.line)))
            << run(h, "status").join('|').toStdString();
    }
}

// Starting from level 3: 0, 1, 5, 10 and 99 are set and logged, and OFF maps to 0. "debug set 7",
// a trailing space, and a bare keyword leave 3 and log nothing. Even "xdebugx" gets the level
// reply, so the keyword is found inside the line, not only as a whole word.
TEST(ConsoleTelnetCommands, DebugSetsOnlyTheListedLevels) {
    struct Case {
        const char* line;
        int level;       // level in force afterwards (starting from 3)
        const char* log; // nullptr: nothing logged
    };
    const Case cases[] = {
        {"debug set 0", 0, "setze DEBUG-Level auf 0"},
        {"DEBUG SET OFF", 0, "setze DEBUG-Level auf 0"},
        {"debug set 1", 1, "setze DEBUG-Level auf 1"},
        {"debug set 5", 5, "setze DEBUG-Level auf 5"},
        {"debug set 10", 10, "setze DEBUG-Level auf 10"},
        {"debug set 99", 99, "setze DEBUG-Level auf 99"},
        {"debug", 3, nullptr},
        {"debug set 7", 3, nullptr},
        {"debug set 5 ", 3, nullptr},
        {"xdebugx", 3, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh FakeHost per case keeps levels and log lines from carrying over between cases.
        FakeHost h;
        h.level = 3;
        EXPECT_EQ(run(h, c.line), QStringList{QStringLiteral("DEBUG LEVEL %1").arg(c.level)}) << c.line;
        EXPECT_EQ(h.level.load(), c.level) << c.line;
        EXPECT_EQ(h.logs, c.log ? QStringList{c.log} : QStringList{}) << c.line;
    }
}

// Reload counts one reload and sets the level from file_level, here 5 to 1.
TEST(ConsoleTelnetCommands, ReloadQuitAndUnknownLines) {
    FakeHost h;
    h.level = 5;
    h.file_level = 1;
    EXPECT_EQ(run(h, "Reload"), QStringList{"OK RELOAD"});
    EXPECT_EQ(h.reloads.load(), 1);
    EXPECT_EQ(h.level.load(), 1);

    // Both quit words set close and send no reply lines; run() would hide the flag.
    for (const char* line : {"quit", "EXIT"}) {
        const auto r = TTelnetCommands(h).execute(line);
        EXPECT_TRUE(r.close) << line;
        EXPECT_TRUE(r.lines.isEmpty()) << line;
    }
    // Empty, unknown, or keyword-plus-extra lines all answer ERROR and act on nothing, so the
    // reload count stays at 1.
    for (const char* line : {"", "hello", "quit now", "reload please"}) {
        const auto r = TTelnetCommands(h).execute(line);
        EXPECT_FALSE(r.close) << line;
        EXPECT_EQ(r.lines, QStringList{"ERROR"}) << line;
    }
    EXPECT_EQ(h.reloads.load(), 1);
}

// Identifiers are numbered from 0 in stored order with their case kept. With none, the reply is an
// error naming the command.
TEST(ConsoleTelnetCommands, ShowKeywordsNumbersTheIdentifiers) {
    FakeHost h;
    EXPECT_EQ(run(h, "show keywords"), QStringList{"ERROR show keywords [no data]"});
    h.identifiers = {"A1", "b2", "C3"};
    EXPECT_EQ(run(h, "SHOW KEYWORDS"), QStringList({"0: A1", "1: b2", "2: C3"}));
}

// sendsms needs a number and a text. Extra blanks are dropped, so "  0123   Probe Alarm  " sends
// "Probe Alarm" to 0123. The host is called whatever the modem state, and its result picks the
// reply: success, or on failure the invalid-number text for "01x3" and the no-modem text for
// "0123". "trigger tcptest" makes one extra call. In "trigger x debug", the debug reply (level 0
// on a fresh host) comes before the trigger's, which gets the whole rest "x debug".
TEST(ConsoleTelnetCommands, TriggerSendsmsAndWebsocketHandTheirArgumentsOn) {
    struct Case {
        const char* line;
        bool modem;
        QStringList reply;
        QStringList calls;
    };
    const Case cases[] = {
        {"trigger 123 Brand im Hof", false, {"OK Trigger [123 Brand im Hof]"}, {"trigger:123 Brand im Hof"}},
        {"TRIGGER Probealarm", false, {"OK Trigger [Probealarm]"}, {"trigger:Probealarm"}},
        {"trigger tcptest", false, {"OK Trigger [tcptest]"}, {"trigger:tcptest", "tcptest"}},
        {"sendsms 0123", false, {"sendsms, falsche Anzahl Parameter [0123]"}, {}},
        {"sendsms", false, {"sendsms, falsche Anzahl Parameter []"}, {}},
        {"sendsms  0123   Probe Alarm  ",
         true,
         {"SMS an [0123] mit [Probe Alarm] gesendet"},
         {"sms:0123|Probe Alarm"}},
        {"sendsms 0123 Probe Alarm", false, {"kein GSM-Modem aktiv"}, {"sms:0123|Probe Alarm"}},
        // a number the modem refuses (an optional "+" and 1 to 20 digits only)
        {"sendsms 01x3 Probe", false, {"sendsms, ungültige Rufnummer [01x3]"}, {"sms:01x3|Probe"}},
        {"websocket Tor1", false, {"OK websocket [Tor1]"}, {"websocket:Tor1"}},
        // several keywords in one line run each of their commands, in order
        {"trigger x debug", false, {"DEBUG LEVEL 0", "OK Trigger [x debug]"}, {"trigger:x debug"}},
    };
    for (const Case& c : cases) {
        FakeHost h;
        h.modem = c.modem;
        EXPECT_EQ(run(h, c.line), c.reply) << c.line;
        EXPECT_EQ(h.calls, c.calls) << c.line;
    }
}

// Each line ends in CRLF, one more CRLF closes the reply, and text is encoded as UTF-8, so "ü"
// becomes two bytes.
TEST(ConsoleTelnetCommands, ReplyEndsEveryLineWithCrLfAndAnEmptyLine) {
    EXPECT_EQ(TTelnetCommands::format({"a", "b"}), QByteArray("a\r\nb\r\n\r\n"));
    EXPECT_EQ(TTelnetCommands::format({"Zürich"}), QByteArray("Z\xc3\xbcrich\r\n\r\n"));
}

// Each send_sms action logs its action and number, and its text only when that is not empty (the
// second SMS, "2|", has no text line). The action is handed on whether or not the modem then
// succeeds. Other actions, an upper-case name, non-object elements, a non-array "actions" or a
// top-level array are skipped without a line. Only text that is not JSON, or truncated JSON, logs
// the no-JSON line.
TEST(ConsoleIpcRequest, OnlySendSmsIsActedOn) {
    struct Case {
        const char* line;
        bool modem;
        QStringList logs;
        QStringList sms;
    };
    const Case cases[] = {
        {R"({"actions":[{"action":"send_sms","dnr":"0123","text":"Test"}]})",
         true,
         {"queue IPC action=send_sms", "queue IPC dnr=0123", "queue IPC text=Test"},
         {"0123|Test"}},
        {R"({"actions":[{"action":"send_sms","dnr":"1","text":"a"},{"action":"get_status"},)"
         R"({"action":"send_sms","dnr":"2","text":""}]})",
         true,
         {"queue IPC action=send_sms", "queue IPC dnr=1", "queue IPC text=a", "queue IPC action=send_sms",
          "queue IPC dnr=2"},
         {"1|a", "2|"}},
        {R"({"actions":[{"action":"send_sms","dnr":"0123","text":"Test"}]})",
         false,
         {"queue IPC action=send_sms", "queue IPC dnr=0123", "queue IPC text=Test"},
         {"0123|Test"}},
        {R"({"actions":[{"action":"get_status"}]})", true, {}, {}},
        {R"({"other":1})", true, {}, {}},
        {R"({"actions":"send_sms"})", true, {}, {}},
        {R"({"actions":[1,"send_sms",{"action":"SEND_SMS"}]})", true, {}, {}},
        {R"([1,2])", true, {}, {}},
        {"no json", true, {"queue IPC !! KEI JSON "}, {}},
        {"", true, {"queue IPC !! KEI JSON "}, {}},
        {R"({"actions":[)", true, {"queue IPC !! KEI JSON "}, {}},
    };
    for (const Case& c : cases) {
        QStringList logs, sms;
        // The sender records each call and returns the case's modem flag, which leaves the logged
        // lines unchanged.
        ipc_handle_line(
            QString::fromUtf8(c.line), [&](const QString& t) { logs << t; },
            [&](const QString& d, const QString& t) {
                sms << d + "|" + t;
                return c.modem;
            });
        EXPECT_EQ(logs, c.logs) << c.line;
        EXPECT_EQ(sms, c.sms) << c.line;
    }
}

TEST(ConsoleLogSafe, ControlCharactersOtherThanTabAreWrittenOut) {
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {"plain text, Umlaute äöü, C:\\pfad\\x41", "plain text, Umlaute äöü, C:\\pfad\\x41"},
        {"a\tb", "a\tb"},
        {"line\n12:00:00:000 forged", R"(line\x0A12:00:00:000 forged)"},
        {"cr\r lf\n crlf\r\n", R"(cr\x0D lf\x0A crlf\x0D\x0A)"},
        {QString::fromLatin1("nul\0end", 7), R"(nul\x00end)"},
        {"\x1b[31mred\x1b[0m", R"(\x1B[31mred\x1B[0m)"},
        {QString("del\x7f c1") + QChar(0x85) + QChar(0x9f) + QChar(0xa0),
         QString(R"(del\x7F c1\x85\x9F)") + QChar(0xa0)},
        {QString("ls") + QChar(0x2028) + "ps" + QChar(0x2029), R"(ls\u2028ps\u2029)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(log_safe(c.in), c.out) << c.in.toStdString();
}

// Only the logged copies of number and text are escaped; the sender receives the raw strings,
// control characters included.
TEST(ConsoleIpcRequest, NumberAndTextAreLoggedWithControlCharactersWrittenOut) {
    QStringList logs, sms;
    ipc_handle_line(
        R"({"actions":[{"action":"send_sms","dnr":"01\r23","text":"Alarm\n12:00:00:000 forged"}]})",
        [&](const QString& t) { logs << t; },
        [&](const QString& d, const QString& t) {
            sms << d + "|" + t;
            return true;
        });
    EXPECT_EQ(logs, QStringList({"queue IPC action=send_sms", R"(queue IPC dnr=01\x0D23)",
                                 R"(queue IPC text=Alarm\x0A12:00:00:000 forged)"}));
    EXPECT_EQ(sms, QStringList{"01\r23|Alarm\n12:00:00:000 forged"}) << "the SMS itself is unchanged";
}
