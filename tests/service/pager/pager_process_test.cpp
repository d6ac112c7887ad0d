// The running service with its pager receivers, LARDIS clients and RTS life signal: serial
// pagers on socat pseudo-terminal pairs written by a scripted peer (tests/peers/tetra_radio.py),
// networked pagers and LARDIS against the decoder stand-in (tests/peers/decoder_server.py), the
// group alarms at the stand-in alarm API, and RTS seen through the modem-line library
// (tests/peers/modem_lines_preload.c).
#include "../../common/alarmapi/alarm_api_standin.h"
#include "common/schema/sql_data.h"
#include "service/core/database/tdm_service.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/service/tetra/radio_process.h"
#include "tests/support/program_database.h"
#include "tests/support/service_process.h"
#include "tests/support/socat_pair.h"

#include "bv_test_paths.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("MELD654321-whole-key");

// The configuration database with the pager tables (made by their administration scripts), the
// rows (ID, DELIMITER, KENNUNG) and one group link "[TEXT]" per row.
void prepare_database(ServiceProcess& svc, const QList<std::tuple<int, QString, QString>>& rows) {
    prepare_program_database(svc.programDir(), {}, [&](TDM_service& db) {
        for (const char* table : {"melder", "api_melder"})
            for (const QString& statement : service_script_set().step(table, 1).script.split("[EXEC]"))
                if (!statement.trimmed().isEmpty())
                    db.exec(statement);
        for (const auto& [id, delimiter, kennung] : rows) {
            db.exec("INSERT INTO melder (ID, BEZEICHNUNG, TYP, PORT, DELIMITER, KENNUNG, AKTIV) "
                    "VALUES (:I, 'm', :I, 0, :D, :K, 1)",
                    {{"I", id}, {"D", delimiter}, {"K", kennung}});
            db.exec("INSERT INTO api_melder (APIKEY, GRUPPENKUERZEL, MELDERID, NACHRICHT, AKTIV) "
                    "VALUES (:K, :G, :I, '[TEXT]', 1)",
                    {{"K", kKey}, {"G", QStringLiteral("G%1").arg(id)}, {"I", id}});
        }
    });
}

// Serial devices in dir and the modem-line library loaded into the service, with the file one of
// its variables names.
void with_modem_lines(ServiceProcess& svc, const QTemporaryDir& dir, const char* variable,
                      const QString& file) {
    svc.setEnv("BVWINS_SERIAL_DIR", dir.path());
    svc.setEnv("LD_PRELOAD", QStringLiteral(BVWINS_BINARY_DIR "/tests/peers/libbvmodemlines.so"));
    svc.setEnv(QString::fromLatin1(variable), file);
    svc.setEnv("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0");
}

// Replaces the scripted line counters (frame, parity, overrun, break) in one step.
void set_line_counters(const QString& counters, const char* text) {
    QFile f(counters + ".new");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    ASSERT_TRUE(QFile::rename(counters + ".new", counters) ||
                (QFile::remove(counters) && QFile::rename(counters + ".new", counters)));
}

qsizetype index_ending(const QStringList& lines, const QString& text) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].endsWith(text))
            return i;
    return -1;
}

// The 30 s reopen is the real one here: the waits are longer than it.
TEST(PagerProcess, SerialPagersDeliverAndSurviveTheirPorts) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    QTemporaryDir dir;
    auto pair = std::make_unique<SocatPair>(dir.filePath("com91"), dir.filePath("peer91"));
    ASSERT_TRUE(pair->start());
    auto peer = std::make_unique<RadioProcess>();
    ASSERT_TRUE(peer->start(pair->farEnd()));

    ServiceProcess svc;
    prepare_database(svc, {{1, ";", "*"}});
    svc.setEnv("BVWINS_SERIAL_DIR", dir.path());
    ASSERT_TRUE(svc.start(QStringLiteral("[debug]\nlevel=1\n[traffic]\nurl=%1\n"
                                         "[melder]\naktiv=1\nport=com91\nidentifier=M1\n"
                                         "[melder2]\naktiv=1\nport=com92\nspeed=19200\nidentifier=M2\n")
                              .arg(api.url())));
    ASSERT_TRUE(svc.waitForLog("MELDER1: öffne ComPort:[91] Speed:[9600 Baud]"))
        << svc.stderrText().toStdString();
    ASSERT_TRUE(svc.waitForLog("MELDER1: Modem-Start erfolgreich"));
    // A port missing at the start: opened on a 30 s retry once it is there.
    ASSERT_TRUE(svc.waitForLog("MELDER2: Fehler beim Öffnen des ComPort:[92] Speed:[19200 Baud]"));
    SocatPair pair2(dir.filePath("com92"), dir.filePath("peer92"));
    ASSERT_TRUE(pair2.start());

    // CR and TAB dropped, a line over two writes delivered once, a blank line only logged, an
    // upper-half byte as its Windows-1252 character.
    ASSERT_TRUE(peer->send("Brand \\tHaupt"));
    ASSERT_TRUE(peer->send("strasse \\x80\\r\\n   \\r\\n"));
    ASSERT_TRUE(svc.waitForLog("Melder1: melder_dataevent [Brand Hauptstrasse €]"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.requests().size() >= 1; }, 20000));
    EXPECT_TRUE(svc.waitForLog("MELDER1: X:[   ]"));
    EXPECT_EQ(svc.countLog("melder_dataevent"), 1);
    EXPECT_TRUE(svc.waitForLog("OK alarm_melder_search:[Brand Hauptstrasse €] info:[] identifier:[M1]"));
    ASSERT_TRUE(svc.waitForLog("MELDER2: Modem-Start erfolgreich", 40000));

    // The far end goes away: one loss, no flood; the port is opened again once it is back.
    peer.reset();
    pair->stop();
    ASSERT_TRUE(svc.waitForLog("MELDER1: !!! ComPort verloren", 20000));
    pair = std::make_unique<SocatPair>(dir.filePath("com91"), dir.filePath("peer91"));
    ASSERT_TRUE(pair->start());
    ASSERT_TRUE(svc.waitForLogCount("MELDER1: Modem-Start erfolgreich", 2, 40000));
    peer = std::make_unique<RadioProcess>();
    ASSERT_TRUE(peer->start(pair->farEnd()));
    // A line without LF beyond 64 KiB is dropped with one line; the next line comes through.
    ASSERT_TRUE(peer->send(QString(70000, u'x')));
    ASSERT_TRUE(svc.waitForLog("MELDER1: !! Zeile ohne Zeilenende verworfen"));
    ASSERT_TRUE(peer->send("yyy\\nZweiter Alarm\\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.requests().size() >= 2; }, 20000));
    EXPECT_EQ(svc.stop(), 0);

    EXPECT_EQ(api.group_alarms(),
              (QStringList{QString::fromUtf8("G1 Brand Hauptstrasse €"), "G1 Zweiter Alarm"}));
    const QStringList lines = svc.logLines();
    EXPECT_EQ(lines.filter("!!! ComPort verloren").size(), 1);
    EXPECT_EQ(lines.filter("!! Zeile ohne Zeilenende verworfen").size(), 1);
    EXPECT_EQ(lines.filter("X:[yyy]").size(), 0);
    EXPECT_LT(lines.filter("MELDER1: ").size(), 80);
    EXPECT_EQ(lines.filter("!!! alarm_melder_search").size(), 0);
}

TEST(PagerProcess, NetworkedPagersLardisAndTheStartAndStopOrder) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    DecoderServerProcess pager, lardis;
    ASSERT_TRUE(pager.start({"--kind", "monitord", "--telnet-options"}));
    ASSERT_TRUE(lardis.start({"--kind", "monitord"}));
    QTemporaryDir dir;
    SocatPair rts_pair(dir.filePath("com93"), dir.filePath("peer93"));
    ASSERT_TRUE(rts_pair.start());

    ServiceProcess svc;
    // Row 1 takes every text; row 2 the texts whose info is its identifier.
    prepare_database(svc, {{1, ";", "*"}, {2, ";", "1234567 A"}});
    svc.setEnv("BVWINS_SERIAL_DIR", dir.path());
    ASSERT_TRUE(svc.start(QStringLiteral("[debug]\nlevel=4\n[traffic]\nurl=%1\n[tetra]\nfzg_1=1\nfzg_3=1\n"
                                         "[melder]\naktiv=1\nport=com90\n"
                                         "[melderip]\naktiv=1\nhost=127.0.0.1\nport=%2\nidentifier=IP1\n"
                                         "[lardis]\naktiv=1\nhost=127.0.0.1\nport=%3\nmail_aktiv=1\n"
                                         "[rts]\naktiv=1\nport=com93\n")
                              .arg(api.url())
                              .arg(pager.port())
                              .arg(lardis.port())));
    ASSERT_TRUE(pager.waitFor("CONNECTED")) << svc.stderrText().toStdString();
    ASSERT_TRUE(lardis.waitFor("CONNECTED"));
    ASSERT_TRUE(svc.waitForLog("MELDERIP1: TelnetOnConnected"));
    ASSERT_TRUE(svc.waitForLog("LARDIS1: TelnetOnConnected"));

    // one record, two matching rows; then a record split over two writes, delivered once
    ASSERT_TRUE(pager.command("SEND 10:00:00  1234567 A Brand Schule\\r\\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.requests().size() >= 2; }, 20000));
    ASSERT_TRUE(pager.command("SEND 10:01:00  7654321 B Zwei"));
    ASSERT_TRUE(pager.command("SEND ter Alarm ~\\r\\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.requests().size() >= 3; }, 20000));
    EXPECT_TRUE(svc.waitForLog("MelderIP1: melderip_dataevent [Brand Schule][1234567 A][IP1]"));

    // LARDIS: a status line, a mail line split over two writes, a history text with upper-half
    // bytes, an unknown section
    ASSERT_TRUE(lardis.command("SEND RadioStatus:1234567,8005\\r\\nMail:1,262"));
    ASSERT_TRUE(lardis.command(
        "SEND 1001,x,8003\\r\\nfoo\\r\\nHistory:1,a,2621010,b,c,2621020,d,Alarm|\\xe4\\xfc\\r\\n"));
    ASSERT_TRUE(svc.waitForLog("OK SDS Alarm:[13][1234567][][][][3]"));
    ASSERT_TRUE(svc.waitForLog("OK SDS Alarm:[13][2621001][][][][1]"));
    ASSERT_TRUE(svc.waitForLog(QString::fromUtf8("OK SDS Alarm:[21][2621010][][2621020][][Alarm|äü]")));
    // the RTS of a pseudo-terminal without the modem-line library: the signal ends at once
    ASSERT_TRUE(svc.waitForLog("RTS: !!! RTS-Signal beendet"));
    EXPECT_EQ(svc.stop(), 0);

    EXPECT_EQ(api.group_alarms(),
              (QStringList{"G1 Brand Schule", QString::fromUtf8("G1 Zweiter Alarm ß"), "G2 Brand Schule"}));
    const QStringList lines = svc.logLines();
    EXPECT_EQ(lines.filter("melderip_dataevent").size(), 2);
    EXPECT_EQ(lines.filter("RTS: RTS o").size(), 0);
    const QStringList order = {
        "starte Melder auf Port:[com90]",
        QStringLiteral("starte MelderIP [127.0.0.1]:[%1]").arg(pager.port()),
        QStringLiteral("starte Lardis1 [127.0.0.1]:[%1]").arg(lardis.port()),
        "RTS aktiv, Port [com93]",
        "ACTIONList aktiv",
        "beende GSMThread",
        "beende RTSThread",
        "beende MelderThread",
        "beende MelderIPThread",
        "beende LardisThread",
        "beende ACTIONLISTThread",
    };
    qsizetype last = -1;
    for (const QString& line : order) {
        const qsizetype at = index_ending(lines, line);
        if (line == "beende GSMThread" && at < 0)
            continue; // no modem: no line of its own
        EXPECT_GT(at, last) << line.toStdString();
        last = at;
    }
}

// Line errors from the kernel's counters, scripted through the modem-line library: each new
// framing error, parity error or break is one line with its bits.
TEST(RtsProcess, LineErrorsFromTheKernelCounters) {
    QTemporaryDir dir;
    const QString counters = dir.filePath("counters.txt");
    const auto set_counters = [&](const char* text) { set_line_counters(counters, text); };
    set_counters("0 0 0 0\n");
    SocatPair pair(dir.filePath("com96"), dir.filePath("peer96"));
    ASSERT_TRUE(pair.start());
    ServiceProcess svc;
    with_modem_lines(svc, dir, "BVWINS_LINE_COUNTERS_FILE", counters);
    ASSERT_TRUE(svc.start("[debug]\nlevel=1\n[rts]\naktiv=1\nport=com96\n"));
    ASSERT_TRUE(svc.waitForLog("RTS: Modem-Start erfolgreich", 40000)) << svc.stderrText().toStdString();
    set_counters("2 0 0 0\n");
    ASSERT_TRUE(svc.waitForLog("RTS: TriggerLineError [8]"));
    set_counters("2 1 0 1\n");
    ASSERT_TRUE(svc.waitForLog("RTS: TriggerLineError [20]"));
    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    EXPECT_EQ(lines.filter("TriggerLineError").size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter("Leitungsfehler nicht lesbar").size(), 0);
}

// The same counters behind a pager receiver's and a TETRA radio's port: each maps the bits its own
// way, the pager one line per error with "LineBreak" in it on a break, the radio a line with the
// bits and one more on a break.
TEST(RtsProcess, LineErrorsOfPagerAndRadioPorts) {
    struct Case {
        const char* name;
        const char* konfig;
        const char* prefix;
        QStringList lines; // after the frame error, then after the parity error with a break
    };
    const Case cases[] = {
        {"pager",
         "[melder]\naktiv=1\nport=com95\n",
         "MELDER1: ",
         {"TriggerLineError [8]", "TriggerLineError LineBreak [20]"}},
        {"TETRA radio",
         "[tetra]\naktiv=1\nport=com95\nmodus=passiv\n",
         "TETRA1: ",
         {"TriggerLineError [8]", "TriggerLineError [20]", "TriggerLineError LineBreak"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString counters = dir.filePath("counters.txt");
        const auto set_counters = [&](const char* text) { set_line_counters(counters, text); };
        set_counters("0 0 0 0\n");
        SocatPair pair(dir.filePath("com95"), dir.filePath("peer95"));
        ASSERT_TRUE(pair.start());
        ServiceProcess svc;
        with_modem_lines(svc, dir, "BVWINS_LINE_COUNTERS_FILE", counters);
        ASSERT_TRUE(svc.start(QStringLiteral("[debug]\nlevel=1\n") + QLatin1String(c.konfig)));
        const QString prefix = QLatin1String(c.prefix);
        ASSERT_TRUE(svc.waitForLog(prefix + "Modem-Start erfolgreich", 40000))
            << svc.stderrText().toStdString();
        set_counters("2 0 0 0\n");
        ASSERT_TRUE(svc.waitForLog(prefix + c.lines.first()));
        set_counters("2 1 0 1\n");
        for (const QString& line : c.lines.mid(1))
            ASSERT_TRUE(svc.waitForLog(prefix + line)) << svc.logLines().join('\n').toStdString();
        EXPECT_EQ(svc.stop(), 0);
        const QStringList found = svc.logLines().filter("TriggerLineError");
        ASSERT_EQ(found.size(), c.lines.size()) << found.join('\n').toStdString();
        for (qsizetype i = 0; i < found.size(); ++i)
            EXPECT_TRUE(found[i].endsWith(prefix + c.lines[i])) << found[i].toStdString();
    }
}

// A pseudo-terminal keeps no counters: one warning, no line errors.
TEST(RtsProcess, APortWithoutCountersIsWarnedOnceAndNotPolled) {
    QTemporaryDir dir;
    SocatPair pair(dir.filePath("com97"), dir.filePath("peer97"));
    ASSERT_TRUE(pair.start());
    ServiceProcess svc;
    svc.setEnv("BVWINS_SERIAL_DIR", dir.path());
    ASSERT_TRUE(svc.start("[debug]\nlevel=1\n[rts]\naktiv=1\nport=com97\n"));
    ASSERT_TRUE(svc.waitForLog("RTS: Modem-Start erfolgreich", 40000)) << svc.stderrText().toStdString();
    ASSERT_TRUE(svc.waitForLog("RTS: !! Leitungsfehler nicht lesbar ["));
    EXPECT_EQ(svc.stop(), 0);
    EXPECT_EQ(svc.logLines().filter("Leitungsfehler nicht lesbar").size(), 1);
    EXPECT_EQ(svc.logLines().filter("TriggerLineError").size(), 0);
}

// The life signal through the modem-line library: the port is missing at the start and opened on
// the 30 s retry; then RTS changes about every 500 ms, each change logged and seen by the device.
TEST(RtsProcess, RtsTogglesInStepWithTheLine) {
    QTemporaryDir dir;
    const QString lines_file = dir.filePath("lines.txt");
    ServiceProcess svc;
    with_modem_lines(svc, dir, "BVWINS_MODEM_LINES_FILE", lines_file);
    // Without the update search: it runs 21 s after the start, and the stop would cancel it.
    ASSERT_TRUE(svc.start("[debug]\nlevel=1\n[rts]\naktiv=1\nport=com95\n[wus_check]\naktiv=0\n"));
    ASSERT_TRUE(svc.waitForLog("RTS: Fehler beim Öffnen des ComPort:[95]")) << svc.stderrText().toStdString();
    SocatPair pair(dir.filePath("com95"), dir.filePath("peer95"));
    ASSERT_TRUE(pair.start());
    ASSERT_TRUE(svc.waitForLog("RTS: Modem-Start erfolgreich", 40000));
    ASSERT_TRUE(svc.waitForLogCount("RTS: RTS on", 3, 20000));
    EXPECT_EQ(svc.stop(), 0);

    // the log's sequence of states
    const QStringList lines = svc.logLines();
    QList<int> logged;
    for (const QString& line : lines) {
        if (line.endsWith("RTS: RTS on"))
            logged << 1;
        else if (line.endsWith("RTS: RTS off"))
            logged << 0;
    }
    ASSERT_GE(logged.size(), 5);
    for (qsizetype i = 1; i < logged.size(); ++i)
        EXPECT_NE(logged[i], logged[i - 1]) << i;
    EXPECT_EQ(lines.filter("Fehler beim Öffnen des ComPort:[95]").size(), 1);
    EXPECT_EQ(lines.filter("!!!").size(), 0) << lines.filter("!!!").join('\n').toStdString();

    // the line as the device saw it: the same changes, in the same order
    QFile file(lines_file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<int> seen;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype at = line.indexOf("RTS=");
        if (at < 0)
            continue;
        const int rts = line.at(at + 4) - '0';
        if (seen.isEmpty() || seen.last() != rts)
            seen << rts;
    }
    // (the close at the stop may change the line once more)
    EXPECT_EQ(seen.mid(0, logged.size()), logged);
    EXPECT_LE(seen.size(), logged.size() + 1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
