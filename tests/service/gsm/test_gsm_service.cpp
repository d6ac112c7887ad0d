// The service with its GSM modem against the modem stand-in (tests/peers/gsm_modem.py) on a
// socat pseudo-terminal pair: the start jobs; SMS from telnet "sendsms" and IPC "send_sms",
// decoded by the stand-in; the 10 s spacing; a refused number; a failed and a silent send; an
// incoming SMS; the stop; a port missing at first and lost later; the SMS fallback of a group
// alarm that fails at the stand-in alarm API.

#include "service/receivers/gsm/gsm_modem.h"
#include "service/receivers/gsm/gsm_thread.h"
#include "tests/common/alarmapi/alarm_api_standin.h"
#include "tests/service/consoles/socket_helpers.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/service/forwarding/poc32_link_database.h"
#include "tests/service/gsm/modem_process.h"
#include "tests/support/free_port.h"
#include "tests/support/service_process.h"
#include "tests/support/socat_pair.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace console_test;

// Sends one console line ended by CRLF and returns the reply that read_reply collects.
QByteArray telnet(QTcpSocket& s, const QByteArray& line) {
    s.write(line + "\r\n");
    return read_reply(s);
}

// An "SMS" report of the stand-in: time, then number|type|dcs|ref/count/seq|length|text.
struct Sms {
    double t = 0;
    QStringList fields;
    // The text travels as hex of its UTF-8 bytes, so blanks or '|' inside it cannot break the
    // split into fields.
    QString text() const { return QString::fromUtf8(QByteArray::fromHex(fields.value(5).toLatin1())); }
};

// A report reads "SMS <time> <fields>". With fewer than three words the Sms stays empty, and the
// callers' checks for 6 fields then fail.
Sms parse(const QString& line) {
    Sms s;
    const QStringList words = line.split(u' ');
    if (words.size() >= 3) {
        s.t = words[1].toDouble();
        s.fields = words[2].split(u'|');
    }
    return s;
}

// With ipc_port 0 the [ipc] section is off; any other value turns it on with that port.
QString konfig(const QString& port, quint16 telnet_port, quint16 ipc_port = 0) {
    return QStringLiteral("[debug]\nlevel=1\n[gsm]\naktiv=1\nport=%1\n[telnet]\naktiv=1\nport=%2\n"
                          "[ipc]\naktiv=%3\nport=%4\n")
        .arg(port)
        .arg(telnet_port)
        .arg(ipc_port ? 1 : 0)
        .arg(ipc_port);
}

TEST(GsmService, StartJobsSendingErrorsAndAnIncomingSms) {
    QTemporaryDir dir;
    SocatPair pair(dir.filePath("com41"), dir.filePath("modem41"));
    ASSERT_TRUE(pair.start());
    ModemProcess modem;
    ASSERT_TRUE(modem.start(pair.farEnd()));

    const quint16 port = free_port();
    // free_port can hand out the same port twice, since nothing binds it in between, hence the
    // loop.
    quint16 ipc_port = free_port();
    while (ipc_port == port)
        ipc_port = free_port();
    ServiceProcess svc;
    // BVWINS_SERIAL_DIR names the directory holding com41; the log then shows the number 41 taken
    // from the port name.
    svc.setEnv("BVWINS_SERIAL_DIR", dir.path());
    ASSERT_TRUE(svc.start(konfig("com41", port, ipc_port)));
    ASSERT_TRUE(svc.waitForLog("GSM-modem aktiv, Port:[com41]")) << svc.stderrText().toStdString();
    ASSERT_TRUE(svc.waitForLog("GSM: öffne ComPort:[41] Speed:[19200]"))
        << svc.logLines().join('\n').toStdString();
    ASSERT_TRUE(svc.waitForLog("GSM: Modem-Start erfolgreich"));
    ASSERT_TRUE(svc.waitForLog("GSM: Initialize"));
    ASSERT_TRUE(svc.waitForLog("GSM: eigene Rufnummer[+491709999999]"));
    ASSERT_TRUE(svc.waitForLog("GSM: IMEI[351234567890123]"));
    ASSERT_TRUE(svc.waitForLog("GSM: signalcheck [17]"));
    for (const char* command :
         {"AT", "ATE0", "AT+CMEE=1", "AT+CMGF=0", "AT+CNMI=3,2,0,1,1", "AT+CNUM", "AT+CGSN", "AT+CSQ"})
        ASSERT_FALSE(modem.waitFor(QStringLiteral("RECEIVED %1").arg(command), 5000).isEmpty()) << command;

    ASSERT_TRUE(svc.waitForLog("ACTIONList aktiv"));
    auto c = connect_to(port);
    ASSERT_TRUE(c);
    read_reply(*c); // the banner

    // Two SMS queued together (telnet, then IPC), and a refused number that queues nothing.
    const QString first = QString::fromUtf8("Brand Äü [B3] 5€");
    // 6 units × 15 = 90, minus the trimmed trailing blank = 89 units. That is over the 70 of one
    // UCS-2 SMS, so it goes as 67 + 22.
    const QString second = QString::fromUtf8("Пожар ").repeated(15).trimmed(); // 89 units: UCS-2 in two parts
    EXPECT_EQ(telnet(*c, "sendsms +491701234567 " + first.toUtf8()),
              ("SMS an [+491701234567] mit [" + first + "] gesendet\r\n\r\n").toUtf8());
    auto ipc = connect_to(ipc_port);
    ASSERT_TRUE(ipc);
    const QJsonObject sms{
        {"actions", QJsonArray{QJsonObject{{"action", "send_sms"}, {"dnr", "0123"}, {"text", second}}}}};
    ipc->write(QJsonDocument(sms).toJson(QJsonDocument::Compact) + "\r\n");
    // 19 bytes is exactly {"accepted":true} plus CRLF.
    EXPECT_EQ(read_bytes(*ipc, 19), "{\"accepted\":true}\r\n");
    EXPECT_EQ(telnet(*c, "sendsms 01x3;AT Probe"), "sendsms, ungültige Rufnummer [01x3;AT]\r\n\r\n");
    EXPECT_TRUE(svc.waitForLog("GSM: !! ungültige Rufnummer [01x3;AT]"));

    const Sms a = parse(modem.waitFor("SMS ", 40000));
    ASSERT_EQ(a.fields.size(), 6) << svc.logLines().join('\n').toStdString();
    // "145" and "129" are the type octets 0x91 and 0x81 in decimal. "0" and "8" are the 7-bit and
    // UCS-2 codings. "0/1/1" is the reference, count and sequence of a single SMS.
    EXPECT_EQ(a.fields.mid(0, 5), QStringList({"+491701234567", "145", "0", "0/1/1", "len-ok"}));
    EXPECT_EQ(a.text(), first);
    ASSERT_TRUE(svc.waitForLog("GSM: Versand SMS OK"));
    const Sms b1 = parse(modem.waitFor("SMS ", 40000));
    const Sms b2 = parse(modem.waitFor("SMS ", 20000));
    ASSERT_EQ(b1.fields.size(), 6);
    ASSERT_EQ(b2.fields.size(), 6);
    EXPECT_EQ(b1.fields.mid(0, 3), QStringList({"0123", "129", "8"}));
    EXPECT_TRUE(b1.fields[3].endsWith("/2/1")) << b1.fields[3].toStdString();
    EXPECT_TRUE(b2.fields[3].endsWith("/2/2")) << b2.fields[3].toStdString();
    EXPECT_EQ(b1.fields[4], "len-ok");
    EXPECT_EQ(b1.text() + b2.text(), second);
    // The service waits at least 10 s between one SMS and the next, so the second message's first
    // part cannot come sooner.
    EXPECT_GE(b1.t - a.t, 10.0);
    ASSERT_TRUE(svc.waitForLogCount("GSM: Versand SMS OK", 2));

    // A send the modem refuses: logged, not tried again; a silent modem: a time-out.
    ASSERT_TRUE(modem.cmgs("error"));
    telnet(*c, "sendsms 0170 Fehler");
    ASSERT_TRUE(svc.waitForLog("GSM: Versand SMS FEHLER", 30000));
    ASSERT_TRUE(svc.waitForLog("GSM: Error [+CMS ERROR: 500]"));
    ASSERT_TRUE(modem.cmgs("silent"));
    telnet(*c, "sendsms 0171 Stille");
    ASSERT_TRUE(svc.waitForLog("GSM: Timeout", 30000));
    ASSERT_TRUE(svc.waitForLogCount("GSM: Versand SMS FEHLER", 2, 10000));
    // Restored so that the stop and any later exchange see normal answers.
    ASSERT_TRUE(modem.cmgs("ok"));

    // An incoming SMS: read, deleted, logged.
    ASSERT_TRUE(modem.send("\\r\\n+CMTI: \\\"SM\\\",4\\r\\n"));
    ASSERT_TRUE(svc.waitForLog("GSM: NewMessage [SM][4]"));
    ASSERT_TRUE(svc.waitForLog("GSM: ReadMessage [SM][4]"));
    EXPECT_TRUE(svc.waitForLog("GSM: SMS von [+491701234567] [26/12/12,10:00:00+04]: [Eingang Test]"));
    // The message is read by index with AT+CMGR and then deleted with AT+CMGD.
    EXPECT_FALSE(modem.waitFor("RECEIVED AT+CMGR=4").isEmpty());
    EXPECT_FALSE(modem.waitFor("RECEIVED AT+CMGD=4").isEmpty());

    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    EXPECT_EQ(lines.filter("GSM: queue SMS [0170][Fehler]").size(), 1);
    EXPECT_EQ(modem.seen().filter("RECEIVED AT+CMGS=").size(), 5); // 1 + 2 parts + the failed + the silent
    EXPECT_EQ(lines.filter("beende GSMThread").size(), 1);
    EXPECT_EQ(lines.filter("GSM: DoTerminate fertig").size(), 1);
}

// The 30 s retry is the real one here: the waits are longer than it.
TEST(GsmService, MissingPortIsRetriedAndALostPortReopened) {
    QTemporaryDir dir;
    const quint16 port = free_port();
    ServiceProcess svc;
    svc.setEnv("BVWINS_SERIAL_DIR", dir.path());
    // No pair exists yet, so the first open of com42 fails.
    ASSERT_TRUE(svc.start(konfig("com42", port)));
    ASSERT_TRUE(svc.waitForLog("GSM: Fehler beim Öffnen des ComPort:[42] Speed:[19200]"))
        << svc.stderrText().toStdString();
    // A second failure within 60 s shows the open is retried while the port is missing.
    ASSERT_TRUE(svc.waitForLogCount("GSM: Fehler beim Öffnen des ComPort:[42] Speed:[19200]", 2, 60000));

    auto pair = std::make_unique<SocatPair>(dir.filePath("com42"), dir.filePath("modem42"));
    ASSERT_TRUE(pair->start());
    {
        ModemProcess modem;
        ASSERT_TRUE(modem.start(pair->farEnd()));
        ASSERT_TRUE(svc.waitForLog("GSM: Modem-Start erfolgreich", 60000));
        ASSERT_TRUE(svc.waitForLog("GSM: signalcheck [17]"));
    }
    // Stopping the pair removes the device from under the open port, which the service logs as a
    // disconnect.
    pair->stop();
    ASSERT_TRUE(svc.waitForLog("GSM: Disconnect", 20000));
    // The same paths again, so the service can reopen com42. The reopen runs Initialize a second
    // time but not the start jobs.
    pair = std::make_unique<SocatPair>(dir.filePath("com42"), dir.filePath("modem42"));
    ASSERT_TRUE(pair->start());
    ModemProcess modem;
    ASSERT_TRUE(modem.start(pair->farEnd()));
    ASSERT_TRUE(svc.waitForLog("GSM: Reconnect", 60000));
    ASSERT_TRUE(svc.waitForLogCount("GSM: Initialize", 2));
    auto c = connect_to(port);
    ASSERT_TRUE(c);
    read_reply(*c);
    telnet(*c, "sendsms 0123 Wieder da");
    const Sms sms = parse(modem.waitFor("SMS ", 40000));
    ASSERT_EQ(sms.fields.size(), 6);
    EXPECT_EQ(sms.text(), "Wieder da");
    EXPECT_EQ(svc.stop(), 0);
    // the start jobs ran once in the thread's life
    EXPECT_EQ(svc.logLines().filter("GSM: eigene Rufnummer").size(), 1);
}

// A group alarm that fails at the alarm API goes to [gsm] dnr as one SMS with the fallback text.
TEST(GsmService, FailedGroupAlarmReachesTheModemAsOneSms) {
    AlarmApiStandIn api("status500");
    ASSERT_TRUE(api.isRunning());
    DecoderServerProcess poc32;
    ASSERT_TRUE(poc32.start({"--kind", "poc32"}));
    QTemporaryDir dir;
    SocatPair pair(dir.filePath("com44"), dir.filePath("modem44"));
    ASSERT_TRUE(pair.start());
    ModemProcess modem;
    ASSERT_TRUE(modem.start(pair.farEnd()));

    ServiceProcess svc;
    // The link database maps LZ1 to the template "RIC [RIC]: [TEXT]", which shapes the fallback
    // text.
    write_poc32_link_database(svc.programDir() + "bvwins.mdb", {"LZ1"}, "RIC [RIC]: [TEXT]");
    svc.setEnv("BVWINS_SERIAL_DIR", dir.path());
    // retries=2 and retry_seconds=1 keep the failing alarm short; [gsm] dnr is the number the
    // fallback SMS goes to.
    ASSERT_TRUE(svc.start(QStringLiteral("[debug]\nlevel=1\n[poc32]\naktiv=1\nhost=127.0.0.1\nport=%1\n"
                                         "[traffic]\nurl=%2\nretries=2\nretry_seconds=1\n"
                                         "[gsm]\naktiv=1\nport=com44\ndnr=+491701234567\n")
                              .arg(poc32.port())
                              .arg(api.url())));
    ASSERT_TRUE(svc.waitForLog("POCS32: OnConnect")) << svc.stderrText().toStdString();
    ASSERT_TRUE(svc.waitForLog("GSM: Initialize"));
    QTest::qWait(1200); // the POC32 client drops lines during its first second
    const QString time = QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss");
    ASSERT_TRUE(
        poc32.command(QStringLiteral("SEND %1\\t0\\t0\\t1234567\\tA\\ta\\tB3 Scheune\\r\\n").arg(time)));
    ASSERT_TRUE(svc.waitForLog("sende SMS fertig", 60000)) << svc.logLines().join('\n').toStdString();
    const Sms sms = parse(modem.waitFor("SMS ", 40000));
    ASSERT_EQ(sms.fields.size(), 6);
    EXPECT_EQ(sms.fields[0], "+491701234567");
    const QStringList sent = svc.logLines().filter("sende SMS [+491701234567][");
    ASSERT_EQ(sent.size(), 1);
    const auto m = QRegularExpression(R"(sende SMS \[\+491701234567\]\[(.*)\]$)").match(sent.first());
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(sms.text(), m.captured(1));
    EXPECT_TRUE(sms.text().contains("RIC 1234567: B3 Scheune")) << sms.text().toStdString();
    EXPECT_EQ(svc.stop(), 0);
    EXPECT_EQ(modem.seen().filter("SMS ").size(), 1);
}

// The thread in this test's own thread: of more than 100 messages handed over with +CMT, the
// newest 100 are kept.
TEST(GsmThread, KeepsTheNewestHundredReceivedMessages) {
    QTemporaryDir dir;
    SocatPair pair(dir.filePath("com45"), dir.filePath("modem45"));
    ASSERT_TRUE(pair.start());
    ModemProcess modem;
    ASSERT_TRUE(modem.start(pair.farEnd()));
    QStringList log;
    TGSMThread gsm;
    // The thread is set up by hand: port number 45, the near end as its device, and its log lines
    // collected into log.
    gsm.Port = 45;
    gsm.Fdevice = pair.nearEnd();
    gsm.LoggingData = [&log](const QString& text) { log << text; };
    gsm.start();
    // Messages are fed only once the modem reports ready, so none arrive during its start
    // commands.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gsm.modem().ready(); }, test_deadline(20000)));

    const QString older = "\\r\\n+CMT: ,24\\r\\n0004"
                          "0C91947110325476"
                          "0000"
                          "62212101000040"
                          "0C"
                          "C5B4FB1C769F41D4F29C0E\\r\\n";
    const QString newest = "\\r\\n+CMT: ,17\\r\\n0004"
                           "0C91947110325476"
                           "0008"
                           "62212101000040"
                           "04"
                           "00C420AC\\r\\n";
    // 101 messages arrive in one write, each a +CMT line followed by its PDU line.
    ASSERT_TRUE(modem.send(older.repeated(100) + newest));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count("ReadMessage [CMT]") == 101; }, test_deadline(20000)))
        << log.count("ReadMessage [CMT]");
    // Of 101 messages one copy of the older message was dropped, so the list starts with a
    // remaining copy and ends with the newest.
    ASSERT_EQ(gsm.ReceivedList().size(), 100);
    EXPECT_EQ(gsm.ReceivedList().first().text, "Eingang Test");
    EXPECT_EQ(gsm.ReceivedList().last().text, QString::fromUtf8("Ä€"));
    EXPECT_EQ(gsm.ReceivedList().last().dnr, "+491701234567");
    gsm.stop();
}

} // namespace

int main(int argc, char** argv) {
    // QCoreApplication provides the event loop that QTest::qWait and qWaitFor run while they wait.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
