#include "tests/support/service_process.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ServiceProcess, StartWithoutKonfigAndStopOnSigterm) {
    ServiceProcess svc;
    ASSERT_TRUE(svc.start());
    ASSERT_TRUE(svc.waitForLog("Betriebssystem-Version [")) << svc.stderrText().toStdString();
    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(QRegularExpression(R"(^\d\d:\d\d:\d\d:\d\d\d starte Version \[\d+\.\d+\.\d+\.\d+\]$)")
                    .match(lines.first())
                    .hasMatch())
        << lines.first().toStdString();
    EXPECT_FALSE(lines.first().contains("[0.0.0.0]"));
    EXPECT_TRUE(lines.filter(" beende Dienst [Brevant-WinS]").size() == 1);
    EXPECT_TRUE(lines.last().endsWith(" alles beendet"));
    // the log also goes to standard error in the foreground
    EXPECT_TRUE(svc.stderrText().contains("starte Version ["));
}

TEST(ServiceProcess, KonfigWarningsAndDebugLevelAreLogged) {
    ServiceProcess svc;
    ASSERT_TRUE(svc.start("[Debug]\r\nLevel=1\r\n[alarm]\r\ndoppel_timeout=abc\r\n"));
    ASSERT_TRUE(svc.waitForLog("Debug-Level [1]")) << svc.stderrText().toStdString();
    EXPECT_TRUE(svc.waitForLog(QRegularExpression(R"(!! .*doppel_timeout)"), 1000));
    EXPECT_EQ(svc.stop(), 0);
}

TEST(ServiceProcess, UnusableProgramDirectoryOrArgumentFails) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        {{"--program-dir", dir.filePath("missing")}, "does not exist"},
        {{"--bogus"}, "usage:"},
    };
    for (const Case& c : cases) {
        QProcess p;
        p.start(ServiceProcess::executable(), c.args);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_NE(p.exitCode(), 0);
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(c.message)) << c.message;
    }
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
