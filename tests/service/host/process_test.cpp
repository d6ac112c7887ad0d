/*
 * Runs the service executable as a child process through ServiceProcess and checks what it writes
 * to its dated log file and to standard error. Each test builds a ServiceProcess, calls start()
 * with optional konfig.ini text, waits for a log line with waitForLog(), then calls stop(), which
 * must return exit code 0. Only after the stop does it inspect logLines() and stderrText(). main
 * creates the QCoreApplication before any test runs.
 */
#include "tests/support/service_process.h"

#include "tests/support/deadline.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

TEST(ServiceProcess, StartWithoutKonfigAndStopOnSigterm) {
    ServiceProcess svc;
    ASSERT_TRUE(svc.start());
    // Waits for this startup line as proof that the start went through; on timeout the captured
    // standard error is printed to show why.
    ASSERT_TRUE(svc.waitForLog("Betriebssystem-Version [")) << svc.stderrText().toStdString();
    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(QRegularExpression(R"(^\d\d:\d\d:\d\d:\d\d\d starte Version \[\d+\.\d+\.\d+\.\d+\]$)")
                    .match(lines.first())
                    .hasMatch())
        << lines.first().toStdString();
    // An all-zero version matches the pattern above, so it is rejected separately.
    EXPECT_FALSE(lines.first().contains("[0.0.0.0]"));
    // The stop must be logged exactly once, and the closing line must be the last one in the file.
    EXPECT_TRUE(lines.filter(" beende Dienst [Brevant-WinS]").size() == 1);
    EXPECT_TRUE(lines.last().endsWith(" alles beendet"));
    // the log also goes to standard error in the foreground
    EXPECT_TRUE(svc.stderrText().contains("starte Version ["));
}

TEST(ServiceProcess, KonfigWarningsAndDebugLevelAreLogged) {
    ServiceProcess svc;
    // Konfig text with CRLF line endings: level 1 must be echoed, and the non-numeric
    // doppel_timeout must produce a "!!" warning line.
    ASSERT_TRUE(svc.start("[Debug]\r\nLevel=1\r\n[alarm]\r\ndoppel_timeout=abc\r\n"));
    ASSERT_TRUE(svc.waitForLog("Debug-Level [1]")) << svc.stderrText().toStdString();
    // Only 1000 ms here, since the service is already running once the level line has appeared.
    EXPECT_TRUE(svc.waitForLog(QRegularExpression(R"(!! .*doppel_timeout)"), 1000));
    EXPECT_EQ(svc.stop(), 0);
}

// A log file that cannot be opened (a directory in its place) or written (a full disk: /dev/full)
// loses its lines, but not silently: one line on standard error when the loss begins, one when
// the file takes lines again.
TEST(ServiceProcess, LogFileThatFailsIsReportedOnStandardErrorOnceEachWay) {
    struct Case {
        const char* name;
        bool directory; // else a link to /dev/full
        const char* reason;
    };
    // A directory makes the open fail; the /dev/full link opens, but every write to it fails.
    // reason is the system error text expected in the report.
    const Case cases[] = {{"cannot be opened", true, "Is a directory"},
                          {"disk full", false, "No space left on device"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceProcess svc;
        const QString dir = svc.programDir() + QStringLiteral("log/");
        ASSERT_TRUE(QDir().mkpath(dir));
        // The name carries today's date as yyyy-MM-dd, so the obstacle sits exactly where the
        // service opens its log for the day.
        const QString file =
            dir +
            QStringLiteral("BVWinS-%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        if (c.directory)
            ASSERT_TRUE(QDir().mkdir(file));
        else
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), file));
        ASSERT_TRUE(svc.start());
        QDeadlineTimer deadline(test_deadline(20000));
        // Polls standard error every 50 ms until the first loss report appears or the deadline
        // expires.
        while (!svc.stderrText().contains(QStringLiteral("!!! Logdatei [")) && !deadline.hasExpired())
            QThread::msleep(50);
        ASSERT_TRUE(svc.stderrText().contains(
            QStringLiteral("!!! Logdatei [%1] kann nicht geschrieben werden [").arg(file)))
            << svc.stderrText().toStdString();
        // The start goes on writing: every further line is lost without another report.
        deadline = QDeadlineTimer(test_deadline(20000));
        // Waits for a later startup line, so that several lines are lost before the obstacle goes
        // away.
        while (!svc.stderrText().contains(QStringLiteral("ACTIONList aktiv")) && !deadline.hasExpired())
            QThread::msleep(50);
        // Removing the directory or the link lets the next line create a regular file; removing
        // the link leaves /dev/full itself untouched.
        if (c.directory)
            ASSERT_TRUE(QDir().rmdir(file));
        else
            ASSERT_TRUE(QFile::remove(file));
        EXPECT_EQ(svc.stop(), 0);
        const QString err = svc.stderrText();
        EXPECT_EQ(err.count(QStringLiteral("!!! Logdatei [")), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.reason))) << err.toStdString();
        const QRegularExpression back(
            QStringLiteral("Logdatei \\[%1\\] wird wieder geschrieben, (\\d+) Zeilen verloren")
                .arg(QRegularExpression::escape(file)));
        const auto m = back.match(err);
        ASSERT_TRUE(m.hasMatch()) << err.toStdString();
        EXPECT_GT(m.captured(1).toInt(), 3);
        EXPECT_EQ(err.count(QStringLiteral("wird wieder geschrieben")), 1);
        // The lines after the recovery are in the file.
        const QStringList lines = svc.logLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().endsWith(QLatin1String(" alles beendet")));
        // The version line was written while the file failed, so it must be missing from the file.
        EXPECT_TRUE(lines.filter(QStringLiteral("starte Version")).isEmpty());
    }
}

// The database connection's end at the stop is logged from debug level 99 on only.
TEST(ServiceProcess, DatabaseDisconnectIsLoggedAboveLevel98) {
    // 98 and 99 sit on each side of the threshold.
    for (const int level : {98, 99}) {
        SCOPED_TRACE(level);
        ServiceProcess svc;
        // Lower-case section and key with LF endings, unlike the CRLF text in the test above.
        ASSERT_TRUE(svc.start(QStringLiteral("[debug]\nlevel=%1\n").arg(level)));
        ASSERT_TRUE(svc.waitForLog(QStringLiteral("Debug-Level [%1]").arg(level)))
            << svc.stderrText().toStdString();
        EXPECT_EQ(svc.stop(), 0);
        const QStringList lines = svc.logLines();
        ASSERT_TRUE(lines.last().endsWith(QLatin1String(" alles beendet"))) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral(" DB ADOConnectionDisconnect$"))).size(),
                  level > 98 ? 1 : 0)
            << lines.join('\n').toStdString();
    }
}

// A program directory that does not exist and an unknown option must each end the run with a
// non-zero code and a message on standard error.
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
        // Runs the executable directly, without ServiceProcess, so only the given arguments reach
        // it.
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
