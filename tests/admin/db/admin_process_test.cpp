// Rows written only through the administration program's table routines drive the running alarm
// service: stand-in POC32 and monitord decoders send telegrams, the stand-in alarm API receives
// what the service forwards.

#include "../../common/alarmapi/alarm_api_standin.h"
#include "admin/db/dm1.h"
#include "admin/db/tree_data.h"
#include "admin/db/unit_db_api.h"
#include "admin/db/unit_db_fms.h"
#include "admin/db/unit_db_pocsag.h"
#include "admin/db/unit_db_zvei.h"
#include "admin_db_fixture.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/support/service_process.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace schema_test;

namespace {

constexpr auto kKey = "KEYS123456-station";

// The backslashes are doubled, so the command carries the two-character sequences \t and \r\n as
// text: time, RIC, two zeros, sub, "A" and text, ended by \r\n.
QString poc32_send(const QString& ric, const QString& sub, const QString& text) {
    const QString time = QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss");
    return QStringLiteral("SEND %1\\t0\\t0\\t%2\\tA\\t%3\\t%4\\r\\n").arg(time, ric, sub, text);
}
// A monitord line of type 300 with the current epoch seconds, the five-digit code and the siren
// field.
QString monitord_zvei(const QString& code, const QString& sirene) {
    return QStringLiteral("SEND 300:%1:0:%2:%3:\\r\\n")
        .arg(QDateTime::currentSecsSinceEpoch())
        .arg(code, sirene);
}
// The hex of "x" is "78", so the text field is never empty.
QString monitord_fms(const QString& kennung, const QString& status) {
    // To the vehicle's own status (direction 0), with a text field so that the line is complete.
    return QStringLiteral("SEND 310:%1:0:%2:%3:0:0:0:%4\\r\\n")
        .arg(QDateTime::currentSecsSinceEpoch())
        .arg(kennung, status, QString::fromLatin1(QByteArray("x").toHex().toUpper()));
}

using AdminProcessTest = AdminDbTest;

// Rows are written through the administration routines before the service starts; the service must
// then turn one POCSAG telegram into exactly one group alarm, match a ZVEI code and store an FMS
// status.
TEST_F(AdminProcessTest, RowsWrittenByTheRoutinesAreMatchedAndForwardedByTheService) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    DecoderServerProcess poc32;
    ASSERT_TRUE(poc32.start({"--kind", "poc32"}));
    DecoderServerProcess monitord;
    ASSERT_TRUE(monitord.start({"--kind", "monitord"}));
    ServiceProcess svc;
    // The rows go into bvwins.mdb in the service's program directory.
    const QString file = svc.programDir() + "bvwins.mdb";
    {
        ASSERT_TRUE(run_admin_migration(file, admin_all_on(), {}));
        TDM1 dm;
        dm.open_connection(file);
        // The key's customer number is taken from the key itself by get_kdnr_from_apikey.
        ASSERT_TRUE(insert_db_api_keys(dm, kKey, get_kdnr_from_apikey(kKey)));
        ASSERT_GT(insert_db_api_kuerzel(dm, kKey, "LZ1", "Löschzug 1"), 0);
        ASSERT_GT(insert_db_api_kuerzel(dm, kKey, "LZ2", "Löschzug 2"), 0);
        const int ric = insert_db_pocsag(
            dm, TPocsagData{.ric = "1234567", .sub = "a", .bezeichnung = "Wache", .aktiv = true});
        ASSERT_GT(ric, 0);
        ASSERT_GT(insert_db_pocsag_api(dm, group_link(kKey, "LZ1", "RIC [RIC]: [TEXT]"), ric), 0);
        // A second link on the same RIC, switched off right after the insert; the single request
        // checked at the end shows it sent nothing.
        const int off = insert_db_pocsag_api(dm, group_link(kKey, "LZ2", "nicht senden"), ric);
        ASSERT_GT(off, 0);
        update_db_pocsag_api_aktiv(dm, off, false);
        ASSERT_GT(
            insert_db_zvei(
                dm, TZveiData{.zvei = "12345", .zvei_sirene = "*", .bezeichnung = "Sirene", .aktiv = true}),
            0);
        ASSERT_GT(
            insert_db_fms(
                dm, TFmsData{.kennung = "40001111", .bezeichnung = "HLF", .status = "*", .aktiv = true}),
            0);
        // The fixture points the administration log at its temporary directory, so any failed
        // routine would have left a line there.
        ASSERT_TRUE(admin_log_texts().isEmpty()) << admin_log_texts().join('\n').toStdString();
    }
    // Both decoder ports and the alarm API address are filled in; doppel_timeout and the debug
    // level are passed to the service as they stand.
    ASSERT_TRUE(svc.start(QStringLiteral("[poc32]\naktiv=1\nhost=127.0.0.1\nport=%1\n"
                                         "[monitord]\naktiv=1\nhost=127.0.0.1\nport=%2\n"
                                         "[traffic]\nurl=%3\nsendername=FF Test\n"
                                         "[alarm]\ndoppel_timeout=60\n[debug]\nlevel=1\n")
                              .arg(poc32.port())
                              .arg(monitord.port())
                              .arg(api.url())));
    ASSERT_TRUE(svc.waitForLog("POCS32: OnConnect")) << svc.stderrText().toStdString();
    ASSERT_TRUE(svc.waitForLog("MONITORD: OnConnect"));

    // The POC32 client drops what arrives in its first moments: a RIC without a row probes until
    // the service takes telegrams.
    bool taking = false;
    // Up to 30 probes, each waiting at most a second for the "not found" line before the next one
    // is sent.
    for (int probe = 0; probe < 30 && !taking; ++probe) {
        ASSERT_TRUE(poc32.command(poc32_send("0000042", "a", "Probe")));
        taking = svc.waitForLog("RIC [0000042|a] nicht im System gefunden", 1000);
    }
    ASSERT_TRUE(taking);

    // POCSAG: the active link's message reaches the alarm API; the switched-off link sends nothing.
    ASSERT_TRUE(poc32.command(poc32_send("1234567", "a", "B3 Scheune")));
    // Only the first request is awaited here; the count of requests is checked after the service
    // has stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !api.requests().isEmpty(); }, test_deadline(15000)))
        << svc.logLines().join('\n').toStdString();

    // ZVEI: a code without a row is searched and matches nothing; the row written here matches.
    ASSERT_TRUE(monitord.command(monitord_zvei("54321", "1")));
    // The code 54321 has no row, so only its search line is awaited.
    ASSERT_TRUE(svc.waitForLog("alarm_zvei_search:[54321][1]"));
    ASSERT_TRUE(monitord.command(monitord_zvei("12345", "1")));
    ASSERT_TRUE(svc.waitForLog("alarm_zvei_search:[12345][1]"));
    // The only " normaler Alarm" line expected in the whole log, checked again at the end.
    ASSERT_TRUE(svc.waitForLog(QRegularExpression(" normaler Alarm$")));

    // FMS: the vehicle row written here takes the received status.
    ASSERT_TRUE(monitord.command(monitord_fms("40001111", "3")));
    QDeadlineTimer deadline(test_deadline(15000));
    QString status;
    // Polls the fms table every 100 ms until CURRENTSTATUS reads "3" or the deadline has passed.
    while (!deadline.hasExpired() && (status = one(file, "SELECT CURRENTSTATUS FROM fms")) != "3")
        QTest::qWait(100);
    EXPECT_EQ(status, "3");

    // Stopping first means every request and log line the service made is in before counting.
    EXPECT_EQ(svc.stop(), 0);
    const QList<QJsonObject> requests = api.requests();
    ASSERT_EQ(requests.size(), 1);
    // The request body is JSON text inside the recorded request's "body" field.
    const QJsonObject body = QJsonDocument::fromJson(requests[0].value("body").toString().toUtf8()).object();
    EXPECT_EQ(body.value("action").toString(), "triggergroupalarm");
    EXPECT_EQ(body.value("apikey").toString(), kKey);
    EXPECT_EQ(body.value("kuerzel").toString(), "LZ1");
    // The link's message "RIC [RIC]: [TEXT]" with the RIC and the telegram text put in.
    EXPECT_EQ(body.value("text").toString(), "RIC 1234567: B3 Scheune");
    const QStringList lines = svc.logLines();
    EXPECT_EQ(lines.filter("Alarm senden:").size(), 1)
        << lines.filter("Alarm senden:").join('\n').toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression(" normaler Alarm$")).size(), 1);
    // No line marked "!!!", the mark of a logged failure.
    EXPECT_EQ(lines.filter("!!!").size(), 0) << lines.filter("!!!").join('\n').toStdString();
}

} // namespace
