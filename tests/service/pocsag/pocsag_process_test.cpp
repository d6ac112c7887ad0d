// The POCSAG road through the running service: a decoder stand-in sends telegrams, the service
// matches them against pocsag rows of a real database file and logs each step; the decoder
// clients reconnect to a decoder that went away or was not there at the start.
#include "common/schema/service_migration.h"
#include "service/core/database/tdm_service.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/support/service_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Creates the configuration database in the program directory with the given pocsag rows
// (RIC, SUB, EXPRESSALARM, REGEX).
void create_database(const QString& program_dir, const QList<QStringList>& rows) {
    const QString file = program_dir + "bvwins.mdb";
    run_service_migration(file, TMigrationSwitches{}, [](const QString&) {});
    TDM_service db;
    db.open(file, [](const QString&) {});
    for (const QStringList& r : rows)
        db.exec("INSERT INTO pocsag (BEZEICHNUNG, RIC, SUB, EXPRESSALARM, REGEX, AKTIV) "
                "VALUES ('', :RIC, :SUB, :EA, :REGEX, 1)",
                {{"RIC", r[0]}, {"SUB", r[1]}, {"EA", r[2].toInt()}, {"REGEX", r[3]}});
    db.close();
}

QString poc32_send(const QString& ric, const QString& sub, const QString& text) {
    const QString time = QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss");
    return QStringLiteral("SEND %1\\t0\\t0\\t%2\\tA\\t%3\\t%4\\r\\n").arg(time, ric, sub, text);
}

} // namespace

TEST(PocsagProcess, Poc32TelegramsAlarmOnceAndTheClientReconnects) {
    DecoderServerProcess poc32;
    ASSERT_TRUE(poc32.start({"--kind", "poc32"}));
    ServiceProcess svc;
    create_database(svc.programDir(), {{"1234567", "*", "0", ""}, {"0007777", "a", "0", "^Brand"}});
    ASSERT_TRUE(svc.start(QStringLiteral("[poc32]\naktiv=1\nhost=127.0.0.1\nport=%1\n"
                                         "[alarm]\ndoppel_timeout=60\n[debug]\nlevel=1\n")
                              .arg(poc32.port())));
    ASSERT_TRUE(svc.waitForLog("POCS32: OnConnect")) << svc.stderrText().toStdString();
    QTest::qWait(1200); // the POC32 client drops lines during its first second

    ASSERT_TRUE(poc32.command(poc32_send("1234567", "c", "Feuer<ACK> Wohnhaus")));
    ASSERT_TRUE(svc.waitForLog("RIC Alarm ok:[1234567|c][Feuer Wohnhaus]"));
    ASSERT_TRUE(svc.waitForLog("queue POCSAG [1234567][c][Feuer Wohnhaus]"));
    ASSERT_TRUE(svc.waitForLog("RIC normaler Alarm [1234567|c]"));

    // the same telegram again is a double; an unknown RIC is reported each time
    ASSERT_TRUE(poc32.command(poc32_send("1234567", "c", "Feuer Wohnhaus")));
    ASSERT_TRUE(svc.waitForLog("RIC Doppelalarm (ignoriert):[1234567|c][Feuer Wohnhaus]"));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(poc32.command(poc32_send("42", "a", "Test")));
    EXPECT_TRUE(svc.waitForLogCount("RIC [0000042|a] nicht im System gefunden", 2, 10000));
    // a row whose expression misses
    ASSERT_TRUE(poc32.command(poc32_send("7777", "a", "Übung")));
    EXPECT_TRUE(svc.waitForLog("regex nicht erfolgreich"));

    // the decoder closes the connection: the client comes back within the check period
    ASSERT_TRUE(poc32.command("CLOSE"));
    ASSERT_TRUE(svc.waitForLog("POCS32: OnDisconnected"));
    EXPECT_TRUE(svc.waitForLogCount("POCS32: OnConnect", 2, 20000));

    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    EXPECT_EQ(lines.filter("RIC normaler Alarm [1234567|c]").size(), 2); // mode and coordinate switch
    EXPECT_EQ(lines.filter(" beende POC32Thread").size(), 1);
    EXPECT_EQ(lines.filter("!!!").size(), 0) << lines.filter("!!!").join('\n').toStdString();
}

TEST(PocsagProcess, Poc32FirstTelegramAfterEachLoginIsATelegram) {
    // The decoder sends its first telegram in the same write as the acceptance of the password, with
    // no line end after the prompt.
    DecoderServerProcess poc32;
    ASSERT_TRUE(poc32.start({"--kind", "poc32", "--password", "geheim", "--no-crlf-after-login",
                             "--after-login", "{now}\\t0\\t0\\t1234567\\tA\\tc\\tFeuer Wohnhaus\\r\\n"}));
    ASSERT_TRUE(poc32.command("PAUSE"));
    ServiceProcess svc;
    create_database(svc.programDir(), {{"1234567", "*", "0", ""}});
    ASSERT_TRUE(svc.start(QStringLiteral("[poc32]\naktiv=1\nhost=127.0.0.1\nport=%1\npasswort=geheim\n"
                                         "[alarm]\ndoppel_timeout=60\n[debug]\nlevel=1\n")
                              .arg(poc32.port())));
    // Absent at the first check: the client logs in at a later one, after its start wait.
    ASSERT_TRUE(svc.waitForLog("POCS32: Connect-Exception")) << svc.stderrText().toStdString();
    ASSERT_TRUE(poc32.command("RESUME"));
    ASSERT_TRUE(poc32.waitFor("LOGIN OK", 30000));
    ASSERT_TRUE(svc.waitForLog("RIC Alarm ok:[1234567|c][Feuer Wohnhaus]"));
    ASSERT_TRUE(svc.waitForLog("RIC normaler Alarm [1234567|c]"));

    // the decoder drops the connection: the telegram after the next login is read again (a double)
    ASSERT_TRUE(poc32.command("CLOSE"));
    ASSERT_TRUE(poc32.waitFor("LOGIN OK", 30000));
    ASSERT_TRUE(svc.waitForLog("RIC Doppelalarm (ignoriert):[1234567|c][Feuer Wohnhaus]"));

    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    EXPECT_EQ(lines.filter("!! poc32").size(), 0) << lines.filter("!! poc32").join('\n').toStdString();
    EXPECT_EQ(lines.filter("!!!").size(), 0) << lines.filter("!!!").join('\n').toStdString();
}

TEST(PocsagProcess, MonitordAbsentAtStartIsConnectedLater) {
    DecoderServerProcess monitord;
    ASSERT_TRUE(monitord.start({"--kind", "monitord"}));
    ASSERT_TRUE(monitord.command("PAUSE"));
    ServiceProcess svc;
    create_database(svc.programDir(), {{"2345678", "b", "0", ""}});
    ASSERT_TRUE(
        svc.start(QStringLiteral("[monitord]\naktiv=1\nhost=127.0.0.1\nport=%1\n").arg(monitord.port())));
    ASSERT_TRUE(svc.waitForLog("MONITORD: Connect-Exception")) << svc.stderrText().toStdString();
    ASSERT_TRUE(monitord.command("RESUME"));
    ASSERT_TRUE(svc.waitForLog("MONITORD: OnConnect", 20000));

    const QString hex = QString::fromLatin1(QByteArray("Brand unklare Ausloesung").toHex().toUpper());
    ASSERT_TRUE(monitord.command(
        QStringLiteral("SEND 320:%1:0:2345678:b:%2\\r\\n").arg(QDateTime::currentSecsSinceEpoch()).arg(hex)));
    EXPECT_TRUE(svc.waitForLog("RIC Alarm ok:[2345678|b][Brand ]"));
    EXPECT_TRUE(svc.waitForLog("RIC normaler Alarm [2345678|b]"));
    EXPECT_EQ(svc.stop(), 0);
    EXPECT_EQ(svc.logLines().filter(" beende MONITORDThread").size(), 1);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
