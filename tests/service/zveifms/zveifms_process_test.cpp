// ZVEI and FMS through the running service: the decoder stand-ins send monitord and FMS32 lines,
// the service's decoder clients hand them to the data events, the intakes and searches work on a
// real configuration database file, which the test reads back.
#include "common/schema/service_migration.h"
#include "service/core/database/tdm_service.h"
#include "tests/common/alarmapi/alarm_api_standin.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/support/deadline.h"
#include "tests/support/qt_print.h"
#include "tests/support/service_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

namespace {

// The configuration database in the program directory of a service under test, created before
// the service starts; the test keeps a connection of its own to fill it and read it back.
class TConfigDatabase {
public:
    explicit TConfigDatabase(const QString& program_dir) {
        const QString file = program_dir + QStringLiteral("bvwins.mdb");
        run_service_migration(file, TMigrationSwitches{}, [](const QString&) {});
        db_.open(file, [](const QString&) {});
    }
    ~TConfigDatabase() { db_.close(); }

    int zvei_row(const QString& zvei, const QString& sirene) {
        db_.exec("INSERT INTO zvei (ZVEI, ZVEI_SIRENE, CHECKINTERVAL, AKTIV) VALUES (:Z, :S, 0, 1)",
                 {{"Z", zvei}, {"S", sirene}});
        return last_id();
    }
    int fms_row(const QString& kennung, int typ, const QString& status) {
        db_.exec("INSERT INTO fms (KENNUNG, ISSI, TYP, STATUS, REGEX, CHECKINTERVAL, AKTIV) "
                 "VALUES (:K, '', :T, :S, '', 0, 1)",
                 {{"K", kennung}, {"T", typ}, {"S", status}});
        return last_id();
    }
    void api_zvei(int zveiid, const QString& group, const QString& nachricht, const QString& filter = {}) {
        db_.exec("INSERT INTO api_zvei (APIKEY, GRUPPENKUERZEL, ZVEIID, NACHRICHT, FILTER, AKTIV) "
                 "VALUES ('KEYS123456-station', :G, :I, :N, :F, 1)",
                 {{"G", group}, {"I", zveiid}, {"N", nachricht}, {"F", filter}});
    }
    void api_fms(int fmsid, const QString& group, const QString& kennung, const QString& opta,
                 const QString& nachricht) {
        db_.exec("INSERT INTO api_fms (APIKEY, GRUPPENKUERZEL, KENNUNG, OPTA, FMSID, NACHRICHT, AKTIV) "
                 "VALUES ('KEYS123456-station', :G, :K, :O, :I, :N, 1)",
                 {{"G", group}, {"K", kennung}, {"O", opta}, {"I", fmsid}, {"N", nachricht}});
    }
    // The CURRENTSTATUS of every row of a vehicle code, in row order.
    QStringList current_status(const QString& kennung) {
        QStringList out;
        for (const QVariantMap& row :
             db_.query("SELECT CURRENTSTATUS FROM fms WHERE KENNUNG=:K ORDER BY ID", {{"K", kennung}}))
            out << row.value("CURRENTSTATUS").toString();
        return out;
    }
    // Waits up to 10 s until every row of the vehicle holds `status`; the last value read.
    QStringList wait_current_status(const QString& kennung, const QString& status) {
        QDeadlineTimer deadline(10000);
        QStringList now = current_status(kennung);
        while (!deadline.hasExpired() && (now.isEmpty() || now.count(status) != now.size())) {
            QTest::qWait(100);
            now = current_status(kennung);
        }
        return now;
    }

private:
    int last_id() { return db_.query("SELECT last_insert_rowid() AS ID").value(0).value("ID").toInt(); }

    TDM_service db_;
};

QString unix_now() {
    return QString::number(QDateTime::currentSecsSinceEpoch());
}

QString hex_of(const QString& text) {
    return QString::fromLatin1(text.toLatin1().toHex().toUpper());
}

// Stand-in commands for one line of each decoder. A field that a line lacks keeps the value of
// the line before it in the same received block, and lines sent one after the other may arrive
// in one block: the FMS32 line therefore carries a field after its text, so that the text field
// is present even when it is empty, and a monitord line to the vehicle (whose text is the last
// field) is always given a text.
QString monitord_zvei(const QString& code, const QString& sirene) {
    return QStringLiteral("SEND 300:%1:0:%2:%3:\\r\\n").arg(unix_now(), code, sirene);
}
QString monitord_fms(const QString& kennung, const QString& status, const QString& richtung,
                     const QString& text = QString()) {
    return QStringLiteral("SEND 310:%1:0:%2:%3:0:%4:0:%5\\r\\n")
        .arg(unix_now(), kennung, status, richtung, hex_of(text));
}
QString fms32_status(const QString& kennung, const QString& status, const QString& richtung,
                     const QString& text = QString()) {
    return QStringLiteral("SEND FMSTlg\\t%1\\t0\\t0\\t0\\t0\\t%2\\t0\\t%3\\t0\\t0\\t0\\t0\\t%4\\t0\\r\\n")
        .arg(kennung, status, richtung, text);
}

QString konfig(const QString& extra, quint16 fms32_port, quint16 monitord_port) {
    QString k = QStringLiteral("[alarm]\ndoppel_timeout=60\n[debug]\nlevel=1\n") + extra;
    if (fms32_port)
        k += QStringLiteral("[fms32]\naktiv=1\nhost=127.0.0.1\nport=%1\n").arg(fms32_port);
    if (monitord_port)
        k += QStringLiteral("[monitord]\naktiv=1\nhost=127.0.0.1\nport=%1\n").arg(monitord_port);
    return k;
}

// Both decoder stand-ins and a service connected to them, ready to take lines.
struct TDecoderRig {
    DecoderServerProcess fms32;
    DecoderServerProcess monitord;
    ServiceProcess svc;

    bool start_decoders() {
        return fms32.start({"--kind", "fms32"}) && monitord.start({"--kind", "monitord"});
    }
    // Starts the service (its database already filled) and waits until both clients are online and
    // the FMS32 client's start wait (3 s) is over.
    ::testing::AssertionResult start_service(const QString& extra) {
        if (!svc.start(konfig(extra, fms32.port(), monitord.port())))
            return ::testing::AssertionFailure() << "service did not start";
        if (!svc.waitForLog("FMS32: OnConnect") || !svc.waitForLog("MONITORD: OnConnect"))
            return ::testing::AssertionFailure() << svc.stderrText().toStdString();
        QTest::qWait(3500);
        return ::testing::AssertionSuccess();
    }
};

} // namespace

// ---------------------------------------------------------------- ZVEI from monitord

TEST(ZveiProcess, MonitordCodeAlarmsOnceDoubleIsLoggedOtherCodeAlarms) {
    DecoderServerProcess monitord;
    ASSERT_TRUE(monitord.start({"--kind", "monitord"}));
    ServiceProcess svc;
    {
        TConfigDatabase db(svc.programDir());
        db.zvei_row("12345", "*");
        db.zvei_row("23456", "1");
    }
    ASSERT_TRUE(svc.start(konfig(QString(), 0, monitord.port())));
    ASSERT_TRUE(svc.waitForLog("MONITORD: OnConnect")) << svc.stderrText().toStdString();

    ASSERT_TRUE(monitord.command(monitord_zvei("12345", "1")));
    ASSERT_TRUE(svc.waitForLog("OK Alarm:[12345]"));
    ASSERT_TRUE(svc.waitForLog("alarm_zvei_search:[12345][1]"));
    ASSERT_TRUE(svc.waitForLog("normaler Alarm"));

    // the same code and siren field within the double-alarm time
    ASSERT_TRUE(monitord.command(monitord_zvei("12345", "1")));
    ASSERT_TRUE(svc.waitForLog("Doppelalarm (ignoriert):[12345]"));
    // another code alarms; the same code with another siren field is no double
    ASSERT_TRUE(monitord.command(monitord_zvei("23456", "1")));
    ASSERT_TRUE(svc.waitForLog("alarm_zvei_search:[23456][1]"));
    ASSERT_TRUE(monitord.command(monitord_zvei("12345", "2")));
    ASSERT_TRUE(svc.waitForLog("alarm_zvei_search:[12345][2]"));
    // a code that no row carries is taken but matches nothing; the row of 23456 wants siren 1
    ASSERT_TRUE(monitord.command(monitord_zvei("23456", "3")));
    ASSERT_TRUE(monitord.command(monitord_zvei("34567", "1")));
    ASSERT_TRUE(svc.waitForLog("alarm_zvei_search:[34567][1]"));

    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    EXPECT_EQ(lines.filter("OK Alarm:[12345]").size(), 2);
    EXPECT_EQ(lines.filter("Doppelalarm (ignoriert):[12345]").size(), 1);
    EXPECT_EQ(lines.filter("OK Alarm:[23456]").size(), 2);
    EXPECT_EQ(lines.filter("alarm_zvei_search:[12345][1]").size(), 1);
    EXPECT_EQ(lines.filter("normaler Alarm").size(), 3); // 12345/1, 23456/1, 12345/2
    EXPECT_EQ(lines.filter("!!!").size(), 0) << lines.filter("!!!").join('\n').toStdString();
}

// ---------------------------------------------------------------- to the alarm API

// ZVEI and FMS from the decoder to the stand-in alarm API: a plain ZVEI link, one whose filter
// finds rows and one whose filter finds none; an FMS status alarm as a group alarm with its
// placeholder filled, and an FMS vehicle status as a status request.
TEST(ZveiFmsProcess, LinksReachTheAlarmApi) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    DecoderServerProcess monitord;
    ASSERT_TRUE(monitord.start({"--kind", "monitord"}));
    ServiceProcess svc;
    {
        TConfigDatabase db(svc.programDir());
        const int zvei = db.zvei_row("12345", "*");
        db.api_zvei(zvei, "ZV1", "Sirene Nord");
        db.api_zvei(zvei, "ZV2", "Nur mit Fahrzeugen", "SELECT ID FROM zvei");
        db.api_zvei(zvei, "ZV3", "Nie", "SELECT ID FROM zvei WHERE ZVEI='00000'");
        const int alarm = db.fms_row("40001111", 2, "3");
        db.api_fms(alarm, "FM1", "", "", "Fahrzeug [KENNUNG]");
        const int status = db.fms_row("40002222", 0, "*");
        db.api_fms(status, "", "40002222", "HLF 1", "");
    }
    ASSERT_TRUE(svc.start(konfig(QStringLiteral("[traffic]\nurl=%1\nsendername=FF Test\n").arg(api.url()), 0,
                                 monitord.port())));
    ASSERT_TRUE(svc.waitForLog("MONITORD: OnConnect")) << svc.stderrText().toStdString();

    ASSERT_TRUE(monitord.command(monitord_zvei("12345", "1")));
    ASSERT_TRUE(monitord.command(monitord_fms("40001111", "3", "0", "Einsatz")));
    ASSERT_TRUE(monitord.command(monitord_fms("40002222", "6", "0", "x")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.requests().size() >= 4; }, test_deadline(30000)))
        << svc.logLines().join('\n').toStdString();
    ASSERT_TRUE(svc.waitForLog("Filter, ohne Ergebnis!"));
    EXPECT_EQ(svc.stop(), 0);

    QStringList alarms;
    QList<QJsonObject> statuses;
    for (const QJsonObject& r : api.requests()) {
        const QJsonObject body = QJsonDocument::fromJson(r.value("body").toString().toUtf8()).object();
        EXPECT_EQ(body.value("apikey").toString(), "KEYS123456-station");
        if (body.value("action").toString() == "triggergroupalarm") {
            EXPECT_EQ(body.value("sender").toString(), "FF Test");
            alarms << body.value("kuerzel").toString() + " " + body.value("text").toString();
        } else {
            statuses << body;
        }
    }
    alarms.sort();
    EXPECT_EQ(alarms, QStringList({"FM1 Fahrzeug 40001111", "ZV1 Sirene Nord", "ZV2 Nur mit Fahrzeugen"}));
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_EQ(statuses[0].value("action").toString(), "setfms");
    EXPECT_EQ(statuses[0].value("kennung").toString(), "40002222");
    EXPECT_EQ(statuses[0].value("opta").toString(), "HLF 1");
    EXPECT_EQ(statuses[0].value("status").toString(), "6");
    EXPECT_EQ(statuses[0].value("richtung").toString(), "0");
}

// ---------------------------------------------------------------- FMS status filter

namespace {

enum class TDecoder { FMS32, MONITORD };

struct TStatusCase {
    TDecoder decoder;
    QString status;   // as the decoder sends it
    QString richtung; // "0" from the vehicle, "1" to the vehicle
    QString text;
    std::optional<QString> taken; // the status the intake gets, or nothing when it is dropped
};

// Every digit from the vehicle through both decoders as the switches say, the letters and the
// empty status that never pass, and the statuses to the vehicle that pass unfiltered.
std::vector<TStatusCase> status_cases(const std::array<bool, 10>& fzg) {
    std::vector<TStatusCase> cases;
    for (TDecoder d : {TDecoder::FMS32, TDecoder::MONITORD}) {
        for (int digit = 0; digit < 10; ++digit) {
            const QString s = QString::number(digit);
            cases.push_back({d, s, "0", "", fzg[digit] ? std::optional<QString>(s) : std::nullopt});
        }
        cases.push_back({d, "A", "0", "", std::nullopt});
        cases.push_back({d, "", "0", "", std::nullopt});
    }
    cases.push_back({TDecoder::FMS32, "10", "0", "", std::nullopt}); // two digits
    cases.push_back({TDecoder::FMS32, "10", "1", "Anruf", QStringLiteral("A")});
    cases.push_back({TDecoder::MONITORD, "A", "1", "Anruf", QStringLiteral("A")});
    cases.push_back({TDecoder::MONITORD, "3", "1", "Sprechwunsch", QStringLiteral("3")});
    return cases;
}

// Sends every case through the running rig, each with a vehicle code of its own, and checks what
// the intake took. A telegram to the vehicle on each connection closes the run: once it is taken,
// every line before it on that connection has been handled.
void run_status_cases(TDecoderRig& rig, const std::vector<TStatusCase>& cases) {
    const auto code_of = [](size_t i) { return QStringLiteral("7%1").arg(i, 7, 10, QLatin1Char('0')); };
    for (size_t i = 0; i < cases.size(); ++i) {
        const TStatusCase& c = cases[i];
        if (c.decoder == TDecoder::FMS32)
            ASSERT_TRUE(rig.fms32.command(fms32_status(code_of(i), c.status, c.richtung, c.text)));
        else
            ASSERT_TRUE(rig.monitord.command(monitord_fms(code_of(i), c.status, c.richtung, c.text)));
    }
    ASSERT_TRUE(rig.fms32.command(fms32_status("99999991", "1", "1")));
    ASSERT_TRUE(rig.monitord.command(monitord_fms("99999992", "1", "1")));
    ASSERT_TRUE(rig.svc.waitForLog("OK Alarm: [99999991]"));
    ASSERT_TRUE(rig.svc.waitForLog("OK Alarm: [99999992]"));

    const QStringList lines = rig.svc.logLines();
    for (size_t i = 0; i < cases.size(); ++i) {
        const TStatusCase& c = cases[i];
        const QString code = code_of(i);
        SCOPED_TRACE(
            (QStringLiteral("%1 status [%2] richtung %3 code %4")
                 .arg(c.decoder == TDecoder::FMS32 ? "FMS32" : "monitord", c.status, c.richtung, code))
                .toStdString());
        // the line reached the data event (and was not lost to the client's start wait)
        const QString arrived = c.decoder == TDecoder::FMS32 ? QStringLiteral("fms32:FMSTlg:%1|").arg(code)
                                                             : QStringLiteral("monitord: 310|");
        EXPECT_EQ(lines.filter(arrived).filter(code).size(), 1);
        const QStringList taken = lines.filter(QStringLiteral("OK Alarm: [%1]").arg(code));
        if (!c.taken) {
            EXPECT_EQ(taken.size(), 0);
            continue;
        }
        ASSERT_EQ(taken.size(), 1);
        EXPECT_TRUE(taken[0].endsWith(
            QStringLiteral("OK Alarm: [%1][%2][%3][%4]").arg(code, *c.taken, c.richtung, c.text)))
            << taken[0].toStdString();
    }
    EXPECT_EQ(lines.filter("!!!").size(), 0) << lines.filter("!!!").join('\n').toStdString();
}

} // namespace

TEST(FmsProcess, StatusFilterWithTheDefaultSwitches) {
    TDecoderRig rig;
    ASSERT_TRUE(rig.start_decoders());
    { TConfigDatabase db(rig.svc.programDir()); }
    ASSERT_TRUE(rig.start_service(QString()));
    // 0 off, 1 to 4 on, 5 off, 6 to 8 on, 9 off
    run_status_cases(rig, status_cases({false, true, true, true, true, false, true, true, true, false}));
    EXPECT_EQ(rig.svc.stop(), 0);
}

TEST(FmsProcess, StatusFilterWithEverySwitchTurned) {
    TDecoderRig rig;
    ASSERT_TRUE(rig.start_decoders());
    { TConfigDatabase db(rig.svc.programDir()); }
    // every digit's switch the other way round; the letter switches on do not let letters pass
    ASSERT_TRUE(rig.start_service("[fms]\nfzg_0=1\nfzg_1=0\nfzg_2=0\nfzg_3=0\nfzg_4=0\nfzg_5=1\n"
                                  "fzg_6=0\nfzg_7=0\nfzg_8=0\nfzg_9=1\nfzg_a=1\nfzg_b=1\n"));
    run_status_cases(rig, status_cases({true, false, false, false, false, true, false, false, false, true}));
    EXPECT_EQ(rig.svc.stop(), 0);
}

// ---------------------------------------------------------------- FMS current status and learning

TEST(FmsProcess, StatusIsStoredAndUnknownCodesAreLearnedOnce) {
    TDecoderRig rig;
    ASSERT_TRUE(rig.start_decoders());
    int known = 0;
    {
        TConfigDatabase db(rig.svc.programDir());
        known = db.fms_row("40001111", 0, "*");
        db.fms_row("40002222", 0, "*");
        db.fms_row("40002222", 2, "1");
    }
    ASSERT_TRUE(rig.start_service("[fms]\nautolearn=1\n"));
    TConfigDatabase db(rig.svc.programDir());

    // a configured vehicle: each status from it is stored, whichever decoder brings it
    ASSERT_TRUE(rig.fms32.command(fms32_status("40001111", "3", "0")));
    EXPECT_EQ(db.wait_current_status("40001111", "3"), QStringList{"3"});
    EXPECT_TRUE(rig.svc.waitForLog(QStringLiteral("alarm_fms_status_to_api:[%1][40001111][3]").arg(known)));
    ASSERT_TRUE(rig.monitord.command(monitord_fms("40001111", "7", "0")));
    EXPECT_EQ(db.wait_current_status("40001111", "7"), QStringList{"7"});
    // a status sent to the vehicle is reported, not stored as the vehicle's own
    ASSERT_TRUE(rig.fms32.command(fms32_status("40001111", "3", "1")));
    ASSERT_TRUE(rig.svc.waitForLog("FMS-Status Update remote [C Anforderung]"));
    EXPECT_EQ(db.current_status("40001111"), QStringList{"7"});

    // an unknown code: learned with the first telegram, however many follow, on both connections
    const QString unknown = "47770000";
    int taken = 0;
    for (const char* status : {"1", "2", "3", "4", "6", "7"}) {
        DecoderServerProcess& decoder = (taken % 2 == 0) ? rig.fms32 : rig.monitord;
        ASSERT_TRUE(decoder.command(&decoder == &rig.fms32 ? fms32_status(unknown, status, "0")
                                                           : monitord_fms(unknown, status, "0")));
        ++taken;
        ASSERT_TRUE(rig.svc.waitForLogCount(QStringLiteral("OK Alarm: [%1]").arg(unknown), taken));
    }
    // the status 2 again, now from the other decoder: a double, no new row either
    ASSERT_TRUE(rig.fms32.command(fms32_status(unknown, "2", "0")));
    ASSERT_TRUE(rig.svc.waitForLog(QStringLiteral("Doppelalarm (ignoriert) [%1][2]").arg(unknown)));
    // the learned row takes the vehicle's status like a configured one
    EXPECT_EQ(db.wait_current_status(unknown, "7"), QStringList{"7"});

    // a vehicle with two configured rows is known: no row is added, both rows hold its status
    for (const char* status : {"1", "2", "4"})
        ASSERT_TRUE(rig.monitord.command(monitord_fms("40002222", status, "0")));
    ASSERT_TRUE(rig.svc.waitForLogCount("OK Alarm: [40002222]", 3));
    EXPECT_EQ(db.wait_current_status("40002222", "4"), (QStringList{"4", "4"}));

    EXPECT_EQ(rig.svc.stop(), 0);
    const QStringList lines = rig.svc.logLines();
    EXPECT_EQ(db.current_status(unknown).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("neu anlegen: [%1]").arg(unknown)).size(), 1);
    EXPECT_EQ(lines.filter("neu anlegen: [40001111]").size(), 0);
    EXPECT_EQ(lines.filter("neu anlegen: [40002222]").size(), 0);
    EXPECT_EQ(lines.filter("!!!").size(), 0) << lines.filter("!!!").join('\n').toStdString();
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
