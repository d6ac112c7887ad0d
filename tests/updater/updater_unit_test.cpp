// The updater's rules one by one: the schedule on a clock that moves only when told, the
// download, and the update request's way to the server. The request, the reply, the local file list and the
// unpacking are shared units with their tests under tests/common/update/ and tests/common/archive/.
#include "common/update/file_download.h"
#include "tests/support/test_files.h"
#include "tests/updater/update_server_standin.h"
#include "updater/upgrade_cycle.h"
#include "updater/upgrade_schedule.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using test_files::read_file;
using test_files::tree;
using test_files::write_file;

// ---- Schedule ----------------------------------------------------------------------------------

TEST(UpgradeSchedule, IntervalIsHoursTimesTheHourIn64Bits) {
    const TUpdateTiming real;
    EXPECT_EQ(real.interval_ms(12), 43200000);
    EXPECT_EQ(real.interval_ms(700), qint64(2520000000));
    EXPECT_EQ(real.interval_ms(2147483647), qint64(2147483647) * 3600000);
    EXPECT_EQ(real.interval_ms(0), 0);
    EXPECT_EQ(real.interval_ms(-5), 0);
    EXPECT_EQ(real.guard_ms(), 60000);
    EXPECT_EQ(real.scaled(15000), 15000);
    const TUpdateTiming fast{3600};
    EXPECT_EQ(fast.interval_ms(12), 43200);
    EXPECT_EQ(fast.guard_ms(), 60);
    EXPECT_EQ(fast.scaled(15000), 15);
    EXPECT_EQ(TUpdateTiming{1}.scaled(5000), 1); // never a wait of 0
}

TEST(UpgradeSchedule, FirstCycleOneIntervalAfterTheStartEvenForLongIntervals) {
    for (const int hours : {12, 596, 597, 700, 100000}) {
        SCOPED_TRACE(hours);
        TUpgradeSchedule s;
        const qint64 t0 = 1000;
        ASSERT_TRUE(s.start(t0, hours));
        const qint64 interval = qint64(hours) * 3600000;
        EXPECT_EQ(s.interval_ms(), interval);
        // A timer armed now waits in pieces of at most an hour, never a negative or cut wait.
        EXPECT_EQ(s.wait_ms(t0, 3600000), 3600000);
        EXPECT_EQ(s.wait_ms(t0 + interval - 10, 3600000), 10);
        EXPECT_FALSE(s.tick(t0 + interval - 1, true));
        EXPECT_TRUE(s.timer_enabled());
        EXPECT_TRUE(s.tick(t0 + interval, true));
        EXPECT_FALSE(s.timer_enabled()); // off while the cycle runs
    }
}

TEST(UpgradeSchedule, IntervalBelowOneHourRunsNoCycle) {
    for (const int hours : {0, -1}) {
        TUpgradeSchedule s;
        EXPECT_FALSE(s.start(0, hours));
        EXPECT_FALSE(s.timer_enabled());
        for (qint64 t = 0; t < 10 * 3600000; t += 60000)
            EXPECT_FALSE(s.tick(t, true));
    }
}

TEST(UpgradeSchedule, UpdatesOffRunNoCycleHoweverManyTicks) {
    TUpgradeSchedule s(TUpdateTiming{1000});
    ASSERT_TRUE(s.start(0, 1));
    qint64 t = 0;
    for (int i = 0; i < 500; ++i) {
        t = s.next_tick();
        EXPECT_FALSE(s.tick(t, false));
        EXPECT_TRUE(s.timer_enabled());
    }
    EXPECT_EQ(t, 500 * 1000);
    EXPECT_TRUE(s.tick(s.next_tick(), true));
}

TEST(UpgradeSchedule, GuardOfSixtySecondsAfterStartAndAfterACompletedCycle) {
    // An hour of 60 000 ms: a guard of 1000 ms and a tick every 60 000 ms.
    const TUpdateTiming timing{60000};
    ASSERT_EQ(timing.guard_ms(), 1000);
    TUpgradeSchedule s(timing);
    ASSERT_TRUE(s.start(0, 1));
    EXPECT_TRUE(s.tick(60000, true));
    // A cycle that completes at 60 500 moves the guard; the next tick, an interval later, passes it.
    s.cycle_done(60500, true);
    EXPECT_EQ(s.last_update_time(), 60500);
    EXPECT_EQ(s.next_tick(), 120500);
    EXPECT_TRUE(s.tick(120500, true));
    // A cycle that failed keeps the time of the last completed one.
    s.cycle_done(121000, false);
    EXPECT_EQ(s.last_update_time(), 60500);
    EXPECT_TRUE(s.timer_enabled());

    // Two ticks within the guard: a tick that comes too soon after a completed cycle does nothing.
    const TUpdateTiming slow_guard{3600000}; // guard 60 s
    TUpgradeSchedule g(slow_guard);
    ASSERT_TRUE(g.start(0, 1));
    ASSERT_TRUE(g.tick(3600000, true));
    g.cycle_done(3600000 + 3600000 - 30000, true); // ends 30 s before the next regular tick
    EXPECT_FALSE(g.tick(g.next_tick() - 1, true));
    EXPECT_TRUE(g.tick(g.next_tick(), true));
}

// ---- Download ----------------------------------------------------------------------------------

TEST(FileDownload, SavesOnlyACompleteReplyBelow400) {
    TUpdateServerStandIn server;
    ASSERT_TRUE(server.valid());
    server.put_file("a.zip", "archive bytes");
    server.put_file("gone.zip", "never served");
    server.set_status("gone.zip", 404);
    server.set_status("broken.zip", 500);
    QTemporaryDir dir;
    const std::atomic<bool> no_abort{false};
    TBVHTTP_Settings http;
    http.connecttimeout = 10;
    http.readtimeout = 10;

    const TDownloadResult ok =
        download_file(server.url("/files/a.zip"), dir.filePath("a.zip"), http, {}, no_abort);
    EXPECT_TRUE(ok.ok) << ok.error.toStdString();
    EXPECT_EQ(read_file(dir.filePath("a.zip")), "archive bytes");
    // A redirect is followed; the file holds the body of the reply it leads to.
    server.set_redirect("moved.zip", server.url("/files/a.zip"));
    const TDownloadResult moved =
        download_file(server.url("/files/moved.zip"), dir.filePath("moved.zip"), http, {}, no_abort);
    EXPECT_TRUE(moved.ok) << moved.error.toStdString();
    EXPECT_EQ(read_file(dir.filePath("moved.zip")), "archive bytes");

    // An earlier archive of the same name stays as it was when a download fails.
    ASSERT_TRUE(write_file(dir.filePath("gone.zip"), "earlier"));
    for (const char* name : {"gone.zip", "broken.zip", "missing.zip"}) {
        const TDownloadResult r = download_file(server.url(QStringLiteral("/files/") + name),
                                                dir.filePath(name), http, {}, no_abort);
        EXPECT_FALSE(r.ok) << name;
        EXPECT_GE(r.status, 400) << name;
        EXPECT_TRUE(r.error.contains(QString::number(r.status))) << r.error.toStdString();
    }
    EXPECT_EQ(read_file(dir.filePath("gone.zip")), "earlier");
    EXPECT_EQ(tree(dir.path()), QStringList({"a.zip", "gone.zip", "moved.zip"}));

    const std::atomic<bool> abort{true};
    EXPECT_FALSE(download_file(server.url("/files/a.zip"), dir.filePath("b.zip"), http, {}, abort).ok);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("b.zip")));
}

// ---- Update request --------------------------------------------------------------------------

// The update request follows the server's redirects with its POST and body (a 303 excepted), at
// most five, with the headers of the updater's request.
TEST(UpdateRequest, FollowsRedirectsWithItsPostAndAsksForTextJavascript) {
    TUpdateServerStandIn server;
    ASSERT_TRUE(server.valid());
    server.set_moved("/old/", 301, server.url("/hop/302"));
    server.set_moved("/hop/302", 302, server.url("/hop/307"));
    server.set_moved("/hop/307", 307, server.url("/hop/308"));
    server.set_moved("/hop/308", 308, server.url("/api/custom/"));
    server.set_moved("/see-other/", 303, server.url("/api/custom/"));
    for (int i = 0; i < 6; ++i)
        server.set_moved(QStringLiteral("/loop/%1").arg(i), 308,
                         server.url(QStringLiteral("/loop/%1").arg(i + 1)));
    QTemporaryDir dir;
    ASSERT_TRUE(write_file(dir.filePath("BVWinS"), "x", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const std::atomic<bool> no_abort{false};
    struct TCase {
        const char* path;
        bool ok;
        QStringList methods; // of the requests the server received, in order
    };
    const TCase cases[] = {
        {"/old/",
         true,
         {"POST /old/", "POST /hop/302", "POST /hop/307", "POST /hop/308", "POST /api/custom/"}},
        // The server has no answer to a GET there.
        {"/see-other/", false, {"POST /see-other/", "GET /api/custom/"}},
        {"/loop/0",
         false,
         {"POST /loop/0", "POST /loop/1", "POST /loop/2", "POST /loop/3", "POST /loop/4", "POST /loop/5"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path);
        const qsizetype before = server.requests().size();
        TUpgradeSettings settings;
        settings.traffic_url = server.url(QString::fromLatin1(c.path));
        QStringList log;
        TUpgradeCycle cycle(
            dir.path() + "/", settings, TUpdateTiming{}, [&log](const QString& line) { log << line; },
            no_abort);
        EXPECT_EQ(cycle.run(), c.ok) << log.join('\n').toStdString();
        const QList<QJsonObject> requests = server.requests().mid(before);
        QStringList methods;
        for (const QJsonObject& r : requests)
            methods << r.value("method").toString() + " " + r.value("path").toString();
        EXPECT_EQ(methods, c.methods);
        for (const QJsonObject& r : requests) {
            const QJsonObject headers = r.value("headers").toObject();
            EXPECT_EQ(headers.value("accept").toString(), QStringLiteral("text/javascript"));
            if (r.value("method").toString() == QLatin1String("POST")) {
                EXPECT_EQ(r.value("body").toString(),
                          QStringLiteral(R"({"action":"update", "files":{"bvwins":"0.0.0.0"}})"));
                EXPECT_EQ(headers.value("content-type").toString(), QStringLiteral("application/json"));
                EXPECT_EQ(headers.value("content-encoding").toString(), QStringLiteral("utf-8"));
                EXPECT_EQ(headers.value("cache-control").toString(), QStringLiteral("no-cache"));
            }
        }
        if (!c.ok) {
            EXPECT_EQ(log.filter(QStringLiteral("!!! request_updatefiles")).size(), 1)
                << log.join('\n').toStdString();
        }
    }
}
