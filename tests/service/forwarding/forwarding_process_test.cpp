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

// The service between a stand-in POC32 decoder and the stand-in alarm API, with RIC 1234567
// linked to the groups LZ1 and LZ2, connected and past the client's first second.
struct ForwardingProcess : ::testing::Test {
    AlarmApiStandIn api{"success"};
    DecoderServerProcess poc32;
    ServiceProcess svc;

    void SetUp() override {
        ASSERT_TRUE(api.isRunning());
        ASSERT_TRUE(poc32.start({"--kind", "poc32"}));
        write_poc32_link_database(svc.programDir() + "bvwins.mdb", {"LZ1", "LZ2"}, "RIC [RIC]: [TEXT]");
        ASSERT_TRUE(svc.start(QStringLiteral("[poc32]\naktiv=1\nhost=127.0.0.1\nport=%1\n"
                                             "[traffic]\nurl=%2\nsendername=FF Test\n[ipc]\naktiv=0\n")
                                  .arg(poc32.port())
                                  .arg(api.url())));
        ASSERT_TRUE(svc.waitForLog("POCS32: OnConnect")) << svc.stderrText().toStdString();
        QTest::qWait(1200); // the POC32 client drops lines during its first second
    }
};

TEST_F(ForwardingProcess, Poc32TelegramReachesTheAlarmApiOncePerLinkedGroup) {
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

// A busy paging channel: a thousand telegrams that match nothing queue up ahead of an alarm. The
// dispatcher works them off as they come instead of one per 100 ms (which took 100 s), so the
// alarm arrives long before the deadline, and every telegram of the flood was searched.
TEST_F(ForwardingProcess, AlarmBehindAFloodOfUnmatchedTelegramsIsNotHeldBack) {
    constexpr int flood = 1000;
    constexpr int per_write = 50;
    const QString time = QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss");
    for (int first = 0; first < flood; first += per_write) {
        QString lines;
        for (int i = first; i < first + per_write; ++i)
            lines +=
                QStringLiteral("%1\\t0\\t0\\t%2\\tA\\ta\\tNoise %3\\r\\n").arg(time).arg(3000000 + i).arg(i);
        ASSERT_TRUE(poc32.command(QStringLiteral("SEND ") + lines));
    }
    ASSERT_TRUE(
        poc32.command(QStringLiteral("SEND %1\\t0\\t0\\t1234567\\tA\\ta\\tB3 Scheune\\r\\n").arg(time)));
    // Far less than the 100 s that one telegram per tick took; generous for a loaded machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.requests().size() >= 2; }, 60000))
        << svc.logLines().filter("nicht im System gefunden").size() << " of the flood searched";
    EXPECT_EQ(svc.logLines().filter("nicht im System gefunden").size(), flood);
    EXPECT_EQ(svc.stop(), 0);
    EXPECT_EQ(api.requests().size(), 2);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
