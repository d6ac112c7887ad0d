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

// Old log files of every program go at the first clean-up; an age under one day takes the default
// with a line, so that the logs being written today (the service's and the administration
// program's) stay.
TEST(PipelineProcess, OldLogFilesGoAtTheFirstMaintenanceTickAndTodaysStay) {
    struct Case {
        const char* days;
        bool warned;
    };
    for (const Case c : {Case{"30", false}, Case{"0", true}, Case{"-1", true}}) {
        SCOPED_TRACE(c.days);
        ServiceProcess svc;
        const QString log_dir = svc.programDir() + "log/";
        ASSERT_TRUE(QDir().mkpath(log_dir));
        const QDateTime now = QDateTime::currentDateTime();
        const QString admin_log = "admin-" + now.toString("yyyy-MM-dd") + ".log";
        struct File {
            QString name;
            bool empty;
            int age_days;
            bool gone;
        };
        const File files[] = {
            {"old.log", false, 31, true}, {"old-empty.log", true, 31, false}, {admin_log, false, 0, false}};
        for (const File& f : files) {
            QFile file(log_dir + f.name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            if (!f.empty)
                file.write("line\n");
            ASSERT_TRUE(file.flush()); // written before the time is set
            ASSERT_TRUE(file.setFileTime(now.addDays(-f.age_days), QFileDevice::FileModificationTime));
        }
        ASSERT_TRUE(svc.start(
            QStringLiteral("[wartung]\nlogfile_check_intervall=0\n[logging]\ndays=%1\n").arg(c.days)));
        // The recordings' clean-up follows the logs' in the same tick: once its line is written,
        // the logs' clean-up has run.
        ASSERT_TRUE(svc.waitForLog(" Aufnahmen-Check", 15000)) << svc.stderrText().toStdString();
        EXPECT_EQ(svc.stop(), 0);
        for (const File& f : files)
            EXPECT_EQ(!QFile::exists(log_dir + f.name), f.gone) << f.name.toStdString();
        // Today's service log is the one the start wrote to, its first lines still in it.
        const QStringList texts = texts_of(svc.logLines());
        const QString line =
            QStringLiteral("!! konfig.ini [logging] days: Wert [%1] liegt nicht zwischen 1 und "
                           "2147483647, verwende 30")
                .arg(c.days);
        EXPECT_EQ(texts.contains(line), c.warned) << texts.join('\n').toStdString();
        EXPECT_GE(texts.indexOf(QRegularExpression(R"(^starte Version \[)")), 0);
    }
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
