// The first alarm forwarded end to end: a stand-in POC32 decoder sends a telegram, the running
// service matches it against a real database file and the stand-in alarm API receives one group
// alarm per linked group.
#include "../../common/alarmapi/alarm_api_standin.h"
#include "tests/service/decoders/decoder_server_process.h"
#include "tests/service/forwarding/poc32_link_database.h"
#include "tests/support/service_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

TEST(ForwardingProcess, Poc32TelegramReachesTheAlarmApiOncePerLinkedGroup) {
    AlarmApiStandIn api("success");
    ASSERT_TRUE(api.isRunning());
    DecoderServerProcess poc32;
    ASSERT_TRUE(poc32.start({"--kind", "poc32"}));
    ServiceProcess svc;
    write_poc32_link_database(svc.programDir() + "bvwins.mdb", {"LZ1", "LZ2"}, "RIC [RIC]: [TEXT]");
    ASSERT_TRUE(svc.start(QStringLiteral("[poc32]\naktiv=1\nhost=127.0.0.1\nport=%1\n"
                                         "[traffic]\nurl=%2\nsendername=FF Test\n[ipc]\naktiv=0\n")
                              .arg(poc32.port())
                              .arg(api.url())));
    ASSERT_TRUE(svc.waitForLog("POCS32: OnConnect")) << svc.stderrText().toStdString();
    QTest::qWait(1200); // the POC32 client drops lines during its first second

    const QString time = QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss");
    ASSERT_TRUE(
        poc32.command(QStringLiteral("SEND %1\\t0\\t0\\t1234567\\tA\\ta\\tB3 Scheune\\r\\n").arg(time)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.requests().size() >= 2; }, 15000))
        << svc.logLines().join('\n').toStdString();
    QTest::qWait(500);
    EXPECT_EQ(svc.stop(), 0);

    const QList<QJsonObject> requests = api.requests();
    ASSERT_EQ(requests.size(), 2);
    QStringList groups;
    for (const QJsonObject& r : requests) {
        const QJsonObject body = QJsonDocument::fromJson(r.value("body").toString().toUtf8()).object();
        EXPECT_EQ(body.value("action").toString(), "triggergroupalarm");
        EXPECT_EQ(body.value("apikey").toString(), "KEYS123456-station");
        EXPECT_EQ(body.value("text").toString(), "RIC 1234567: B3 Scheune");
        EXPECT_EQ(body.value("sender").toString(), "FF Test");
        groups << body.value("kuerzel").toString();
    }
    groups.sort(); // different groups go side by side: their order is not defined
    EXPECT_EQ(groups, (QStringList{"LZ1", "LZ2"}));
    for (const QString& line : svc.logLines())
        EXPECT_FALSE(line.contains("KEYS123456-station")) << line.toStdString();
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
