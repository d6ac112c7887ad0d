// The service program under SIGTERM: maintenance of the log directory, the stop's checkpoints and
// a start whose last stretch fails.

#include "tests/support/service_process.h"
#include "tests/support/test_files.h"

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
    for (const File& f : files)
        ASSERT_TRUE(
            test_files::write_file_modified(log_dir + f.name, f.empty ? "" : "line\n", now.addDays(-31)))
            << f.name;
    ASSERT_TRUE(svc.start("[wartung]\nlogfile_check_intervall=0\n[logging]\ndays=30\n"));
    ASSERT_TRUE(svc.waitForLog(" LogFile-Check", 15000)) << svc.stderrText().toStdString();
    // The line is written before the clean-up runs: give the clean-up its moment.
    for (int i = 0; i < 200 && QFile::exists(log_dir + "old.log"); ++i)
        QTest::qWait(50);
    EXPECT_EQ(svc.stop(), 0);
    for (const File& f : files)
        EXPECT_EQ(!QFile::exists(log_dir + f.name), f.gone) << f.name;
}

// [logging] days below one takes the default of 30 days with its line, so that the clean-up leaves
// the logs being written today and the younger ones: only the log 40 days old goes.
TEST(PipelineProcess, LogDaysBelowOneKeepTheDefaultAtTheFirstMaintenanceTick) {
    const QDateTime now = QDateTime::currentDateTime();
    const auto admin_log = [&](int age_days) {
        return "admin-" + now.date().addDays(-age_days).toString("yyyy-MM-dd") + ".log";
    };
    struct File {
        QString name;
        int age_days;
        bool gone;
    };
    const File files[] = {{"old.log", 40, true}, {admin_log(10), 10, false}, {admin_log(0), 0, false}};
    for (const char* days : {"0", "-1"}) {
        SCOPED_TRACE(days);
        ServiceProcess svc;
        const QString log_dir = svc.programDir() + "log/";
        ASSERT_TRUE(QDir().mkpath(log_dir));
        for (const File& f : files)
            ASSERT_TRUE(test_files::write_file_modified(log_dir + f.name, "line\n", now.addDays(-f.age_days)))
                << f.name.toStdString();
        ASSERT_TRUE(svc.start(
            QStringLiteral("[wartung]\nlogfile_check_intervall=0\n[logging]\ndays=%1\n").arg(days)));
        // The recordings' clean-up follows the logs' in the same tick of the main thread: once its
        // line is written, the logs' clean-up is done.
        ASSERT_TRUE(svc.waitForLog(" Aufnahmen-Check", 30000)) << svc.stderrText().toStdString();
        EXPECT_EQ(svc.stop(), 0);
        for (const File& f : files)
            EXPECT_EQ(!QFile::exists(log_dir + f.name), f.gone) << f.name.toStdString();
        // The service's own log of today is kept as well: it still begins with the start's lines.
        const QStringList texts = texts_of(svc.logLines());
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_TRUE(texts.first().startsWith("starte Version [")) << texts.first().toStdString();
        EXPECT_TRUE(
            texts.contains(QStringLiteral("!! konfig.ini [logging] days: Wert [%1] liegt nicht zwischen 1 "
                                          "und 2147483647, verwende 30")
                               .arg(days)))
            << texts.join('\n').toStdString();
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
