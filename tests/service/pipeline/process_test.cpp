// The service program under SIGTERM: maintenance of the log directory, the stop's checkpoints and
// a start whose last stretch fails.

#include "tests/support/service_process.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

QStringList texts_of(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines)
        out << line.mid(13); // after "hh:nn:ss:zzz "
    return out;
}

TEST(PipelineProcess, OldLogFilesGoAtTheFirstMaintenanceTick) {
    ServiceProcess svc;
    const QString log_dir = svc.programDir() + "log/";
    ASSERT_TRUE(QDir().mkpath(log_dir));
    const QDateTime now = QDateTime::currentDateTime();
    struct File {
        const char* name;
        bool empty;
        bool gone;
    };
    const File files[] = {{"old.log", false, true}, {"old-empty.log", true, false}};
    for (const File& f : files) {
        QFile file(log_dir + f.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (!f.empty)
            file.write("line\n");
        ASSERT_TRUE(file.flush()); // written before the time is set
        ASSERT_TRUE(file.setFileTime(now.addDays(-31), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(svc.start("[wartung]\nlogfile_check_intervall=0\n[logging]\ndays=30\n"));
    ASSERT_TRUE(svc.waitForLog(" LogFile-Check", 15000)) << svc.stderrText().toStdString();
    // The line is written before the clean-up runs: give the clean-up its moment.
    for (int i = 0; i < 200 && QFile::exists(log_dir + "old.log"); ++i)
        QTest::qWait(50);
    EXPECT_EQ(svc.stop(), 0);
    for (const File& f : files)
        EXPECT_EQ(!QFile::exists(log_dir + f.name), f.gone) << f.name;
}

TEST(PipelineProcess, StopWritesItsCheckpointsOnlyAboveLevel98) {
    for (const int level : {98, 99}) {
        ServiceProcess svc;
        ASSERT_TRUE(svc.start(QStringLiteral("[debug]\nlevel=%1\n").arg(level)));
        ASSERT_TRUE(svc.waitForLog(" WindowsUpdateSearch deaktiviert")) << svc.stderrText().toStdString();
        EXPECT_EQ(svc.stop(), 0);
        const QStringList texts = texts_of(svc.logLines());
        const QStringList checkpoints = texts.filter(QRegularExpression(R"(^beende Dienst debug \[\d+\]$)"));
        if (level == 98) {
            EXPECT_TRUE(checkpoints.isEmpty());
        } else {
            ASSERT_EQ(checkpoints.size(), 20);
            for (int i = 0; i < 20; ++i)
                EXPECT_EQ(checkpoints[i], QStringLiteral("beende Dienst debug [%1]").arg(i + 1));
            // The alarm-API client ends between checkpoints 13 and 14.
            const int http = texts.indexOf("beende BVHTTPThread");
            EXPECT_GT(http, texts.indexOf("beende Dienst debug [13]"));
            EXPECT_LT(http, texts.indexOf("beende Dienst debug [14]"));
        }
        EXPECT_LT(texts.indexOf("beende Dienst [Brevant-WinS]"), texts.indexOf("beende BVHTTPThread"));
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.last(), "alles beendet");
    }
}

// A database that cannot be opened ends the program after the stop, with 1, so that systemd
// restarts it; nothing after the failing point starts.
TEST(PipelineProcess, FailedDatabaseInTheLastStretchStopsTheServiceAndExitsWithOne) {
    ServiceProcess svc;
    ASSERT_TRUE(svc.start("[db]\ndir=" + svc.programDir() + "missing/\n"));
    ASSERT_TRUE(svc.waitForLog(QRegularExpression(R"( !!! start Fehler 2 \[.+\]$)")))
        << svc.stderrText().toStdString();
    EXPECT_EQ(svc.waitForExit(20000), 1);
    const QStringList texts = texts_of(svc.logLines());
    EXPECT_FALSE(texts.contains("ACTIONList aktiv"));
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), "alles beendet");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
