// The TETRA radios: the line handling as a table, the radio against the radio stand-in
// (tests/peers/tetra_radio.py) on a socat pseudo-terminal pair, and the service with its radios
// (start row, data event, stop, missing and lost ports).

#include "service/receivers/serial/serial_port.h"
#include "service/receivers/tetra/tetra_thread.h"
#include "tests/service/tetra/radio_process.h"
#include "tests/support/service_process.h"
#include "tests/support/socat_pair.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// "12" (text message), calling 2621234567, called 2627654321: simple text "Brand Ärztehaus".
const QByteArray kSdsHeader = "+CTSDSR: 12,2621234567,0,2627654321,1,136\r\n";
// The line that follows kSdsHeader; every test compares its decoded telegram with kSdsText, and
// the same bytes appear again as escaped text in the send() calls below, so a change here has to
// be made there too.
const QByteArray kSdsData = "02014272616E6420C4727A746568617573\r\n";
// The expected text field of the decoded telegram; fromUtf8 makes the encoding of the non-ASCII
// letter in the source explicit.
const QString kSdsText = QString::fromUtf8("Brand Ärztehaus");

// A radio under test with its signals recorded.
struct RadioRecorder {
    // Filled in arrival order from LoggingData, ReceivedData and StatusChange; they are declared
    // before radio, so they are built first and destroyed after it.
    QStringList log;
    QList<TTetraTelegram> telegrams;
    QList<TServiceStatus> status;
    TTetraThread radio{1}; // last: its destruction still logs

    // The connections are made before any line is handled, so nothing the radio emits is missed.
    RadioRecorder() {
        QObject::connect(&radio, &TTetraThread::LoggingData, [this](const QString& l) { log << l; });
        QObject::connect(&radio, &TTetraThread::ReceivedData,
                         [this](const TTetraTelegram& t) { telegrams << t; });
        QObject::connect(&radio, &TTetraThread::StatusChange, [this](TServiceStatus s) { status << s; });
        // By default, status telegrams are delivered whatever their status number;
        // DecoderGetsTheRadiosFlags clears the flags to test the gating.
        radio.Fini_tetra_status_fzg.fill(true);
    }
    // Polls done() every 20 ms while processing events until test_deadline(ms) passes, then asks
    // once more, so a result that arrives at the last moment still counts.
    bool waitFor(const std::function<bool()>& done, int ms = 20000) {
        QTRY_LOOP_IMPL(done(), test_deadline(ms), 20);
        return done();
    }
    // Counts whole equal lines, so a test can wait for the nth occurrence, as with
    // waitForLog("at_ctsp", 5).
    bool waitForLog(const QString& line, int count = 1, int ms = 20000) {
        return waitFor([&] { return log.count(line) >= count; }, ms);
    }
};

// The header only switches the state to CTSDSR_data; the data line produces the telegram and then
// returns the state to UNKNOWN.
TEST(TetraLines, SdsHeaderAndDataGiveOneDecoderCall) {
    RadioRecorder r;
    r.radio.handle_line(kSdsHeader);
    EXPECT_EQ(r.radio.tetra_status(), CTSDSR_data);
    EXPECT_TRUE(r.telegrams.isEmpty()); // the header itself is never decoded
    r.radio.handle_line(kSdsData);
    ASSERT_EQ(r.telegrams.size(), 1);
    EXPECT_EQ(r.telegrams[0], (TTetraTelegram{"12", "02", "2621234567", "0", "2627654321", "1", kSdsText}));
    EXPECT_TRUE(r.log.contains("->CTSDSR"));
    EXPECT_TRUE(r.log.contains("->CTSDSR_data"));
    EXPECT_TRUE(r.log.contains("Clear CTSDSR_data:"));
    EXPECT_EQ(r.radio.tetra_status(), UNKNOWN);
}

TEST(TetraLines, UnsolicitedLinesAndStates) {
    // modus goes into Fini_tetra_modus, the lines are fed in order, status is the state after the
    // last line, each logged line must appear, and telegrams is the expected count.
    struct Case {
        const char* name;
        QString modus;
        QList<QByteArray> lines;
        TTetraDatastatus status;
        QStringList logged;
        int telegrams;
    };
    // In "passiv" mode the state after the data goes back to PASSIV rather than UNKNOWN; in the
    // last case the second header is consumed as the data line, gives no telegram and leaves
    // UNKNOWN.
    const Case cases[] = {
        {"CMT head", "aktiv", {"+CMT: 1234,5\r\n"}, dsCMT_head, {"Status:UNKNOWN", "->CMT"}, 0},
        {"CREG", "aktiv", {"+CREG: 1\r\n", "OK\r\n"}, CREG, {"->CREG", "Status:CREG"}, 0},
        {"CMGS keeps the state", "aktiv", {"+CMGS: 7\r\n"}, UNKNOWN, {"->CMGS"}, 0},
        {"CTXG is only a line", "aktiv", {"+CTXG: 1,3,0,0,1\r\n"}, UNKNOWN, {"Status:UNKNOWN"}, 0},
        {"leading LF dropped", "aktiv", {"\n+CREG: 1\r\n"}, CREG, {"->CREG"}, 0},
        {"CMT line is no SDS data", "aktiv", {kSdsHeader, "+CMT: 1\r\n"}, dsCMT_head, {"->CMT"}, 0},
        {"passive returns to PASSIV", "passiv", {kSdsHeader, kSdsData}, PASSIV, {"->CTSDSR_data"}, 1},
        {"a second header is taken as data",
         "aktiv",
         {kSdsHeader, kSdsHeader},
         UNKNOWN,
         {"->CTSDSR_data"},
         0},
    };
    // A fresh recorder per case keeps state and log from one case out of the next.
    for (const Case& c : cases) {
        RadioRecorder r;
        r.radio.Fini_tetra_modus = c.modus;
        for (const QByteArray& line : c.lines)
            r.radio.handle_line(line);
        EXPECT_EQ(r.radio.tetra_status(), c.status) << c.name;
        for (const QString& line : c.logged)
            EXPECT_TRUE(r.log.contains(line)) << c.name << " " << line.toStdString();
        EXPECT_EQ(r.telegrams.size(), c.telegrams) << c.name;
    }
}

TEST(TetraLines, DecoderGetsTheRadiosFlags) {
    RadioRecorder r;
    // Only status number 1 is allowed through, so status 2 below must give nothing.
    r.radio.Fini_tetra_status_fzg.fill(false);
    r.radio.Fini_tetra_status_fzg[1] = true;
    const QByteArray status = "+CTSDSR: 13,2621234567,0,2627654321,0,16\r\n";
    r.radio.handle_line(status);
    r.radio.handle_line("8004\r\n"); // status 2: switched off
    EXPECT_TRUE(r.telegrams.isEmpty());
    r.radio.handle_line(status);
    r.radio.handle_line("8003\r\n"); // status 1
    ASSERT_EQ(r.telegrams.size(), 1);
    EXPECT_EQ(r.telegrams[0].service, "13");
    // The delivered text is the status number, "1".
    EXPECT_EQ(r.telegrams[0].text, "1");
}

// --- the radio against the stand-in ---

struct RadioOnPty {
    QTemporaryDir dir;
    std::unique_ptr<SocatPair> pair;
    RadioRecorder r;
    RadioProcess peer;

    bool start(int number, const QStringList& peer_args) {
        const QString near = dir.filePath(QStringLiteral("com%1").arg(number));
        pair = std::make_unique<SocatPair>(near, dir.filePath(QStringLiteral("radio%1").arg(number)));
        if (!pair->start() || !peer.start(pair->farEnd(), peer_args))
            return false;
        r.radio.FmodemPort = static_cast<quint16>(number);
        r.radio.Fdevice = near;
        r.radio.start();
        return true;
    }
};

TEST(TetraRadio, ActiveModeWalksTheSequenceOneStepPerLine) {
    struct Case {
        const char* art;
        QByteArray ctsp;
        const char* log;
    };
    const Case cases[] = {{"SDS", "AT+CTSP=1,3,130\r", "Alarm-Art: Text-Message"},
                          {"LIP", "AT+CTSP=1,3,10\r", "Alarm-Art: LIP"}};
    // Each case takes the next number (81, 82), giving it its own pty links.
    int number = 81;
    for (const Case& c : cases) {
        RadioOnPty t;
        t.r.radio.Fini_tetra_modus = "aktiv";
        t.r.radio.Fini_tetra_alarmart = c.art;
        ASSERT_TRUE(t.start(number++, {"--reply-at", "3", "--silent", "AT+CTSP"}));
        ASSERT_TRUE(t.peer.waitFor("RECEIVED AT+CTSP")) << t.r.log.join('\n').toStdString();
        ASSERT_TRUE(t.r.waitForLog(c.log));
        // Exactly one status change, to online, over the whole sequence.
        EXPECT_EQ(t.r.status, QList<TServiceStatus>{stONLINE});
        EXPECT_TRUE(t.r.log.contains("Port open"));
        EXPECT_TRUE(t.r.log.contains("Modem-Start erfolgreich"));
        EXPECT_TRUE(t.r.log.contains("Modus: aktiv"));
        // An SDS after the sequence is decoded and sends nothing.
        ASSERT_TRUE(t.peer.send("+CTSDSR: 12,2621234567,0,2627654321,1,136\\r\\n"
                                "02014272616E6420C4727A746568617573\\r\\n"));
        ASSERT_TRUE(t.r.waitFor([&] { return t.r.telegrams.size() == 1; }));
        // The exact bytes written: three AT, the identity and signal queries, then the CTSP for
        // the alarm art, ended by a bare "\r"; nothing follows the SDS.
        EXPECT_EQ(t.peer.received(), "AT\r\nAT\r\nAT\r\nAT+GMM?\r\nAT+GMR?\r\nAT+GSN?\r\nAT+CSQ?\r\n"
                                     "AT+CTBCT?\r\n" +
                                         c.ctsp)
            << c.art;
        for (const char* line : {"at_init", "at_csq", "at_ctbct", "at_ctsp", "Status:init", "Status:CTBCT"})
            EXPECT_TRUE(t.r.log.contains(line)) << line;
    }
}

TEST(TetraRadio, ExtendedCommandsGoOutOncePerLineInOrder) {
    RadioOnPty t;
    t.r.radio.Fini_tetra_modus = "aktiv";
    t.r.radio.Fctsp_extended_commands = {"AT+CTSP=1,3,131", "AT+CTSP=1,3,130",
                                         "AT+CTSDC=0,0,0,1,1,0,1,1,0,0"};
    t.r.radio.Fctsp_extended_interval = 31; // the shortest repeat the radio takes
    ASSERT_TRUE(t.start(83, {}));
    ASSERT_TRUE(t.peer.waitFor("RECEIVED AT+CTSDC"));
    // one more line in CTSP: every command is sent, nothing goes out again
    ASSERT_TRUE(t.r.waitForLog("at_ctsp", 4));
    // An unsolicited line drives one more CTSP step; because all three commands have gone out, the
    // received bytes must not grow.
    ASSERT_TRUE(t.peer.send("+CTXG: 1,3,0,0,1\\r\\n"));
    ASSERT_TRUE(t.r.waitForLog("at_ctsp", 5));
    EXPECT_EQ(t.peer.received(), "AT\r\nAT\r\nAT\r\nAT+GMM?\r\nAT+GMR?\r\nAT+GSN?\r\nAT+CSQ?\r\nAT+CTBCT?\r\n"
                                 "AT+CTSP=1,3,131\rAT+CTSP=1,3,130\rAT+CTSDC=0,0,0,1,1,0,1,1,0,0\r");
    EXPECT_TRUE(t.r.log.contains("ctsp: [AT+CTSP=1,3,131]"));
    EXPECT_EQ(t.r.radio.lastCommand().sl_id, 2);
    EXPECT_TRUE(t.r.log.contains("ctsp Intervall: 31 Sekunden"));

    // The repeat timer starts them again from the first, one per line as before.
    ASSERT_TRUE(t.r.waitForLog("tmr_ctsp_redo_OnTimer", 1, 60000));
    ASSERT_TRUE(t.peer.waitFor("RECEIVED AT+CTSDC", 30000));
    // Four steps from the first round plus four more after the timer.
    ASSERT_TRUE(t.r.waitForLog("at_ctsp", 8));
    EXPECT_EQ(t.peer.received(), "AT\r\nAT\r\nAT\r\nAT+GMM?\r\nAT+GMR?\r\nAT+GSN?\r\nAT+CSQ?\r\nAT+CTBCT?\r\n"
                                 "AT+CTSP=1,3,131\rAT+CTSP=1,3,130\rAT+CTSDC=0,0,0,1,1,0,1,1,0,0\r"
                                 "AT+CTSP=1,3,131\rAT+CTSP=1,3,130\rAT+CTSDC=0,0,0,1,1,0,1,1,0,0\r");
}

TEST(TetraRadio, PassiveModeNeverWrites) {
    RadioOnPty t;
    t.r.radio.Fini_tetra_modus = "passiv";
    ASSERT_TRUE(t.start(84, {}));
    ASSERT_TRUE(t.r.waitForLog("Modus: passiv"));
    // the data line comes in two writes, the second one with the rest of the line
    ASSERT_TRUE(t.peer.send("+CTSDSR: 12,2621234567,0,2627654321,1,136\\r\\n02014272616E"));
    ASSERT_TRUE(t.peer.send("6420C4727A746568617573\\r\\n+CREG: 1\\r\\n"));
    // "->CREG" comes after the data line in the stream, so once it is logged the data line has
    // been handled.
    ASSERT_TRUE(t.r.waitForLog("->CREG"));
    ASSERT_EQ(t.r.telegrams.size(), 1);
    EXPECT_EQ(t.r.telegrams[0].text, kSdsText);
    EXPECT_EQ(t.peer.received(), QByteArray());
}

// --- the service with its radios ---

QString konfig(const QString& radios) {
    // Prefixes a debug level and the [tetra] section header to the given radio keys.
    return QStringLiteral("[debug]\nlevel=1\n[tetra]\n") + radios;
}

TEST(TetraService, RadiosStartDeliverAndStop) {
    QTemporaryDir dir;
    SocatPair pair1(dir.filePath("com85"), dir.filePath("radio85"));
    SocatPair pair2(dir.filePath("com86"), dir.filePath("radio86"));
    ASSERT_TRUE(pair1.start());
    ASSERT_TRUE(pair2.start());
    RadioProcess radio1, radio2;
    ASSERT_TRUE(radio1.start(pair1.farEnd(), {"--reply-at", "3"}));
    ASSERT_TRUE(radio2.start(pair2.farEnd(), {"--reply-at", "3", "--silent", "AT+CTSP"}));

    ServiceProcess svc;
    // The service looks for the comN links in this directory; the log line below confirms that it
    // read the variable.
    svc.setEnv("BVWINS_SERIAL_DIR", dir.path());
    // Radio 1: extended commands (a gap in the keys), interval 59 ignored. Radio 2: its command
    // keys have no effect; a status of service 13 goes to the ISSI intake.
    ASSERT_TRUE(svc.start(konfig("service_13_status=1\n"
                                 "aktiv=1\nport=com85\nctsp_0=AT+CTSP=1,3,130\nctsp_2=AT+CTSDC=0,0\n"
                                 "ctsp_interval=59\n"
                                 "aktiv2=1\nport2=com86\nspeed2=19200\nctsp2_0=AT+X\nart2=LIP\n")));
    ASSERT_TRUE(svc.waitForLog("BVWINS_SERIAL_DIR [" + dir.path() + "]")) << svc.stderrText().toStdString();
    // Radio 1 has no speed key and opens at 9600; radio 2 uses its speed2 of 19200.
    ASSERT_TRUE(svc.waitForLog("TETRA1: öffne ComPort:[85] Speed:[9600]"));
    ASSERT_TRUE(svc.waitForLog("TETRA2: öffne ComPort:[86] Speed:[19200]"));
    // ctsp_2 is sent even though ctsp_1 is missing.
    ASSERT_TRUE(radio1.waitFor("RECEIVED AT+CTSDC=0,0"));
    // art2=LIP selects this CTSP; ctsp2_0 is never sent, as radio2's bytes below show.
    ASSERT_TRUE(radio2.waitFor("RECEIVED AT+CTSP=1,3,10"));
    EXPECT_FALSE(svc.waitForLog("ctsp Intervall", 1));

    ASSERT_TRUE(radio1.send("+CTSDSR: 12,2621234567,0,2627654321,1,136\\r\\n"
                            "02014272616E6420C4727A746568617573\\r\\n"));
    ASSERT_TRUE(svc.waitForLog("data SDS: [12][02][2621234567][0][2627654321][1][Brand Ärztehaus]"));
    ASSERT_TRUE(radio2.send("+CTSDSR: 13,2621234567,0,2627654321,0,16\\r\\n8003\\r\\n"));
    // The status telegram from the second radio is logged as FMS and then handed to the ISSI
    // intake.
    ASSERT_TRUE(svc.waitForLog("data (ini) FMS: [13][80][2621234567][0][2627654321][0][1]"));
    EXPECT_TRUE(svc.waitForLog("alarm_fms_issi_add [2621234567][1]"));

    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    // Matches by line ending, so "beende TetraThread" does not also hit the "beende TetraThread2"
    // line.
    const auto at = [&](const QString& text) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].endsWith(text))
                return i;
        return qsizetype(-1);
    };
    EXPECT_GE(at("beende TetraThread"), 0);
    // The second radio is stopped after the first.
    EXPECT_GT(at("beende TetraThread2"), at("beende TetraThread"));
    EXPECT_EQ(lines.filter("Port close").size(), 2);
    // Only the configured extended commands follow the sequence, and nothing is repeated, because
    // the interval was ignored.
    EXPECT_EQ(radio1.received(), "AT\r\nAT\r\nAT\r\nAT+GMM?\r\nAT+GMR?\r\nAT+GSN?\r\nAT+CSQ?\r\nAT+CTBCT?\r\n"
                                 "AT+CTSP=1,3,130\rAT+CTSDC=0,0\r");
    EXPECT_EQ(radio2.received(), "AT\r\nAT\r\nAT\r\nAT+GMM?\r\nAT+GMR?\r\nAT+GSN?\r\nAT+CSQ?\r\nAT+CTBCT?\r\n"
                                 "AT+CTSP=1,3,10\r");
}

// The 30 s retry is the real one here: the waits are longer than it.
TEST(TetraService, MissingPortIsRetriedAndALostPortReopened) {
    // No pty exists under com87 at start, so the first open has to fail and be retried.
    QTemporaryDir dir;
    ServiceProcess svc;
    svc.setEnv("BVWINS_SERIAL_DIR", dir.path());
    ASSERT_TRUE(svc.start(konfig("aktiv=1\nport=com87\nmodus=passiv\n")));
    ASSERT_TRUE(svc.waitForLog(
        QRegularExpression(R"(TETRA1: Fehler beim Öffnen des ComPort:\[87\] Speed:\[9600\] Error:\[.+\]$)")))
        << svc.stderrText().toStdString();
    ASSERT_TRUE(svc.waitForLog("TETRA1: Wiederholung in 30 Sekunden"));

    // The link appears only after the failure, so success can come only from the 30-second retry.
    auto pair = std::make_unique<SocatPair>(dir.filePath("com87"), dir.filePath("radio87"));
    ASSERT_TRUE(pair->start());
    ASSERT_TRUE(svc.waitForLog("TETRA1: Modem-Start erfolgreich", 60000));

    // Removing the pair while the port is open triggers the lost-port path.
    pair->stop();
    ASSERT_TRUE(svc.waitForLog("TETRA1: !!! ComPort verloren", 20000));
    ASSERT_TRUE(svc.waitForLogCount("TETRA1: Wiederholung in 30 Sekunden", 2));
    // A new pair under the same paths lets the second retry reopen the port.
    pair = std::make_unique<SocatPair>(dir.filePath("com87"), dir.filePath("radio87"));
    ASSERT_TRUE(pair->start());
    ASSERT_TRUE(svc.waitForLogCount("TETRA1: Modem-Start erfolgreich", 2, 60000));
    RadioProcess radio;
    ASSERT_TRUE(radio.start(pair->farEnd()));
    ASSERT_TRUE(radio.send("+CTSDSR: 12,2621234567,0,2627654321,1,136\\r\\n"
                           "02014272616E6420C4727A746568617573\\r\\n"));
    ASSERT_TRUE(svc.waitForLog("data SDS: [12]"));
    EXPECT_EQ(svc.stop(), 0);
    // the loss: one line, one close, no flood
    const QStringList lines = svc.logLines();
    // One loss line and fewer than 60 TETRA1 lines show that the lost port did not make a loop of
    // errors.
    EXPECT_EQ(lines.filter("!!! ComPort verloren").size(), 1);
    EXPECT_EQ(lines.filter("Port close").size(), 2); // the loss and the stop
    EXPECT_LT(lines.filter("TETRA1: ").size(), 60);
}

} // namespace

int main(int argc, char** argv) {
    // The Qt application object is created before the tests, since they use QProcess and pump
    // events while waiting.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
