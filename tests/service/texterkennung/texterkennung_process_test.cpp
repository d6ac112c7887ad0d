// Text recognition end to end: the scripted radio (tests/peers/tetra_radio.py) on a socat pair
// sends SDS texts to the running service, which recognises them against a real database file;
// the stand-in alarm API receives the corrected, text-processed group alarms, once per key and
// group within 30 s.
#include "../../common/alarmapi/alarm_api_standin.h"
#include "common/schema/service_migration.h"
#include "service/core/database/tdm_service.h"
#include "tests/service/tetra/radio_process.h"
#include "tests/support/service_process.h"
#include "tests/support/socat_pair.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("TEXT654321-whole-key");

// The radio's lines of a simple text SDS (service 12) with this Latin-1 text.
QString sds_lines(const QByteArray& text) {
    const QByteArray data = "0201" + text.toHex().toUpper();
    return QStringLiteral("+CTSDSR: 12,2621234567,0,2627654321,1,%1\\r\\n%2\\r\\n")
        .arg((data.size() / 2) * 8)
        .arg(QString::fromLatin1(data));
}

QJsonObject body(const QJsonObject& request) {
    return QJsonDocument::fromJson(request.value("body").toString().toUtf8()).object();
}

} // namespace

TEST(TexterkennungProcess, RadioSdsToTheAlarmApi) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    QTemporaryDir dir;
    SocatPair pair(dir.filePath("com88"), dir.filePath("radio88"));
    ASSERT_TRUE(pair.start());
    RadioProcess radio;
    ASSERT_TRUE(radio.start(pair.farEnd()));

    ServiceProcess svc;
    {
        const QString file = svc.programDir() + "bvwins.mdb";
        run_service_migration(file, TMigrationSwitches{}, [](const QString&) {});
        TDM_service db;
        db.open(file, [](const QString&) {});
        // search and stop text across lines; a line-based kind on the "$BLOCK" blocks
        db.exec("INSERT INTO typ_texterkennung (ID, BEZEICHNUNG, TYP, SEARCHTEXT, STOPTEXT, LINEBREAKTYP, "
                "MULTILINE, LINE, AKTIV) VALUES (1, 'Einsatz', 0, 'Einsatz:', 'ENDE', 0, 1, 0, 1), "
                "(2, 'Blöcke', 1, '', '', 5, 0, 1, 1)");
        db.exec(
            "INSERT INTO texterkennung (ID, BEZEICHNUNG, TYPID, SEARCHTEXT, REGEX, ERSETZEN, AKTIV) VALUES "
            "(1, 'Weg', 1, 'Weg', '', 0, 1), (2, 'Stichwort', 1, '', '^B\\d', 0, 1), "
            "(3, 'Brand', 1, '', 'Feuer', 1, 1), (4, 'Block', 2, 'Musterstadt', '', 0, 1)");
        db.exec("INSERT INTO textverarbeitung (ID, DELIMITER, PARAMETER, AKTIV, USE_COORDINATES) VALUES "
                "(5, 'CRLF', 'part1=I_ORT|zuordnung_ort=I_ORT', 1, 0)");
        db.exec("INSERT INTO textverarbeitung_zeile (CONFIGID, TYP, LINE, ZUORDNUNG, AKTIV) VALUES "
                "(5, 0, 3, 'I_ORT', 1)");
        const auto link = [&](int id, const QString& group, const QString& nachricht, int tv) {
            db.exec(
                "INSERT INTO api_texterkennung (APIKEY, GRUPPENKUERZEL, TEXTERKENNUNGID, NACHRICHT, AKTIV, "
                "TEXTVERARBEITUNGID) VALUES (:K, :G, :I, :N, 1, :T)",
                {{"K", kKey}, {"G", group}, {"I", id}, {"N", nachricht}, {"T", tv}});
        };
        link(1, "WEG", "TE: [TEXT]", 0);
        link(2, "TV", "[TEXT]", 5);
        link(4, "BLOCK", "Block", 0);
        db.close();
    }
    svc.setEnv("BVWINS_SERIAL_DIR", dir.path());
    ASSERT_TRUE(svc.start(QStringLiteral("[httpserver]\naktiv=0\n[ipc]\naktiv=0\n[traffic]\nurl=%1\n"
                                         "sendername=FF Test\n[debug]\nlevel=1\n[alarm]\ndoppel_timeout=600\n"
                                         "[tetra]\naktiv=1\nport=com88\nmodus=passiv\n")
                              .arg(api.url())));
    ASSERT_TRUE(svc.waitForLog("TETRA1: Modem-Start erfolgreich", 60000)) << svc.stderrText().toStdString();

    const QByteArray first = "ILS Musterstadt\r\nEinsatz:\r\nB3 Feuer\r\nOrt: Weg 1\r\nENDE";
    ASSERT_TRUE(radio.send(sds_lines(first)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.requests().size() >= 2; }, 20000))
        << svc.logLines().join('\n').toStdString();
    // Another text for the same groups within 30 s: no request; a block text for another group.
    ASSERT_TRUE(radio.send(sds_lines("Einsatz:\r\nB2 Feuer\r\nOrt: Weg 2\r\nENDE")));
    ASSERT_TRUE(svc.waitForLogCount("=> ignorieren, schon vorhanden", 2));
    ASSERT_TRUE(radio.send(sds_lines("$1Feuer$2Musterstadt$3Weg")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.requests().size() >= 3; }, 20000))
        << svc.logLines().join('\n').toStdString();
    EXPECT_EQ(svc.stop(), 0);

    QMap<QString, QJsonObject> by_group;
    for (const QJsonObject& r : api.requests()) {
        const QJsonObject b = body(r);
        EXPECT_EQ(b.value("action").toString(), "triggergroupalarm");
        EXPECT_EQ(b.value("apikey").toString(), kKey);
        EXPECT_FALSE(by_group.contains(b.value("kuerzel").toString()));
        by_group.insert(b.value("kuerzel").toString(), b);
    }
    ASSERT_EQ(by_group.keys(), (QStringList{"BLOCK", "TV", "WEG"}));
    // the message with the SDS text, corrected ("Feuer" -> "Brand")
    EXPECT_EQ(by_group["WEG"].value("text").toString(),
              "TE: ILS Musterstadt\r\nEinsatz:\r\nB3 Brand\r\nOrt: Weg 1\r\nENDE");
    // text processing of the corrected message; the raw text is the SDS text
    EXPECT_EQ(by_group["TV"].value("ort").toString(), "B3 Brand");
    EXPECT_EQ(by_group["TV"].value("raw").toString(), QString::fromLatin1(first));
    EXPECT_EQ(by_group["BLOCK"].value("text").toString(), "Block");
    const QStringList lines = svc.logLines();
    EXPECT_GE(lines.filter("starte Texterkennung").size(), 3);
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains("TEXT654321-whole")) << line.toStdString();
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
