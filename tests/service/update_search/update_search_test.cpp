// The pending-update count over the package tool's stand-in (tests/peers/apt_get_standin.sh):
// counted and ignored titles, a failing search that keeps the last count, searches at their due
// times, a search that hangs and is ended by the stop.

#include "service/receivers/update_search/apt_update_source.h"
#include "service/receivers/update_search/windows_update_search_thread.h"
#include "tests/support/deadline.h"
#include "tests/support/qt_print.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "bv_test_paths.h"
#include <atomic>

namespace {

const QString kStandin = QStringLiteral(BVWINS_SOURCE_DIR "/tests/peers/apt_get_standin.sh");

// Only lines that begin with "Inst " count as updates, so the package list header, the Conf line
// and the indented Inst line give none. Of the five Inst lines, the two Defender titles match the
// ignore expression and the KB99 title does not, so the count is 3.
const char* const kOutput =
    "Reading package lists...\n"
    "Building dependency tree...\n"
    "The following packages will be upgraded:\n"
    "  libc6 openssl\n"
    "Inst libc6 [2.36-9] (2.36-9+deb12u4 Debian-Security:12/stable-security [amd64])\n"
    "Inst openssl [3.0.11-1] (3.0.13-1 Debian:12.5/stable [amd64])\n"
    "Inst Security Intelligence-Update for Microsoft Defender Antivirus (KB2267602)\n"
    "Inst Update for Microsoft Defender antimalware platform\n"
    "Inst Intelligence-Update KB99 (NO LOWER CASE LETTER AFTER)\n"
    "Conf libc6 (2.36-9+deb12u4 Debian-Security:12/stable-security [amd64])\n"
    " Inst not at the line start\n";

struct SearchRig {
    SearchRig() : search(std::make_unique<TAptUpdateSource>(kStandin)) {
        search.Logging = [this](const QString& line) {
            QMutexLocker lock(&mutex);
            lines << line;
        };
        search.FileCount = [this](int n) {
            counts.fetch_add(1);
            last_count.store(n);
        };
        // The environment is process-wide, so each rig rewrites the output variable and clears the
        // exit and hang switches; a case that set them earlier cannot leak into the next one.
        QFile f(dir.path() + "/out.txt");
        f.open(QIODevice::WriteOnly);
        f.write(kOutput);
        qputenv("APT_STANDIN_OUTPUT", QFile::encodeName(f.fileName()));
        qunsetenv("APT_STANDIN_EXIT");
        qunsetenv("APT_STANDIN_HANG");
    }
    // Returns the collected lines and empties them, so the next call sees only newer ones.
    QStringList take_log() {
        QMutexLocker lock(&mutex);
        return std::exchange(lines, {});
    }

    QTemporaryDir dir;
    QMutex mutex;
    QStringList lines;
    std::atomic<int> counts{0};
    std::atomic<int> last_count{-1};
    TWindowsUpdateSearchThread search; // last: it ends before the log goes
};

TEST(UpdateSearch, InstLinesAreCountedUnlessTheIgnoreExpressionMatches) {
    SearchRig rig;
    // Called on the test thread without start(), so the search has finished and logged everything
    // when it returns.
    rig.search.GetListNotInstalledUpdates();
    EXPECT_EQ(
        rig.take_log(),
        QStringList({"Suche start", "Suche beendet",
                     "=> Update:[libc6 [2.36-9] (2.36-9+deb12u4 Debian-Security:12/stable-security [amd64])]",
                     "=> Update:[openssl [3.0.11-1] (3.0.13-1 Debian:12.5/stable [amd64])]",
                     "=> Update (ignoriere):[Security Intelligence-Update for Microsoft Defender Antivirus "
                     "(KB2267602)]",
                     "=> Update (ignoriere):[Update for Microsoft Defender antimalware platform]",
                     "=> Update:[Intelligence-Update KB99 (NO LOWER CASE LETTER AFTER)]", "=> Anzahl:[3]"}));
    EXPECT_EQ(rig.counts.load(), 1);
    EXPECT_EQ(rig.last_count.load(), 3);
    EXPECT_EQ(rig.search.required_updates(), 3);
}

TEST(UpdateSearch, FailedSearchKeepsTheLastCount) {
    struct Case {
        const char* what;
        const char* exit_code; // nullptr: the program is missing
        const char* failure;   // part of the failure line
    };
    const Case cases[] = {
        {"tool fails", "100", "!!! GetListNotInstalledUpdates [exit code 100: E: Could not open lock file"},
        {"tool missing", nullptr, "!!! GetListNotInstalledUpdates ["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SearchRig ok;
        ok.search.GetListNotInstalledUpdates();
        ASSERT_EQ(ok.search.required_updates(), 3);
        ok.take_log();

        TWindowsUpdateSearchThread failing(
            std::make_unique<TAptUpdateSource>(c.exit_code ? kStandin : ok.dir.path() + "/fehlt"));
        QStringList lines;
        int counts = 0;
        failing.Logging = [&](const QString& line) { lines << line; };
        failing.FileCount = [&](int) { ++counts; };
        if (c.exit_code)
            qputenv("APT_STANDIN_EXIT", c.exit_code);
        failing.GetListNotInstalledUpdates();
        // No "Suche beendet" line: a failed search logs only its start, the failure and a zero
        // count.
        ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
        EXPECT_EQ(lines.at(0), QStringLiteral("Suche start"));
        EXPECT_TRUE(lines.at(1).startsWith(QLatin1String(c.failure))) << lines.at(1).toStdString();
        EXPECT_EQ(lines.at(2), QStringLiteral("=> Anzahl:[0]"));
        EXPECT_EQ(counts, 0); // the service keeps the count it had
    }
}

TEST(UpdateSearch, ProgramFromEnvironmentOrPath) {
    qputenv("BVWINS_APT_GET", QFile::encodeName(kStandin));
    // An existing file named by BVWINS_APT_GET is taken as it stands, and a missing one gives an
    // empty path. The variable is removed afterwards so that later tests are not affected.
    EXPECT_EQ(TAptUpdateSource::program_path(), kStandin);
    qputenv("BVWINS_APT_GET", "/nonexistent/apt-get");
    EXPECT_TRUE(TAptUpdateSource::program_path().isEmpty());
    qunsetenv("BVWINS_APT_GET");
}

TEST(UpdateSearch, ThreadSearchesAfterItsDelayAndTheStopEndsAHangingSearch) {
    SearchRig rig;
    // With Fdelay 0 the thread searches at once; the loop polls every 20 ms until the first count
    // arrives or the deadline passes.
    rig.search.Fdelay = 0;
    rig.search.start();
    QDeadlineTimer deadline(test_deadline(15000));
    while (rig.counts.load() == 0 && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(rig.last_count.load(), 3);

    // The thread sleeps until the next search is due: the second follows Fretry_seconds later,
    // and the stop ends the wait for the third.
    SearchRig again;
    again.search.Fdelay = 0;
    // With one second between searches, a second count comes well within the deadline.
    again.search.Fretry_seconds = 1;
    again.search.start();
    QDeadlineTimer second(test_deadline(20000));
    while (again.counts.load() < 2 && !second.hasExpired())
        QThread::msleep(20);
    EXPECT_GE(again.counts.load(), 2);
    again.search.stop();

    SearchRig hanging;
    qputenv("APT_STANDIN_HANG", "1");
    hanging.search.Fdelay = 0;
    hanging.search.start();
    QDeadlineTimer started(test_deadline(15000));
    // The first log line shows that the search has begun before the stop is asked for.
    while (hanging.take_log().isEmpty() && !started.hasExpired())
        QThread::msleep(20);
    hanging.search.stop(); // returns: the search under way is ended
    qunsetenv("APT_STANDIN_HANG");
    // No count: the ended search never reached FileCount.
    EXPECT_EQ(hanging.counts.load(), 0);
}

} // namespace
