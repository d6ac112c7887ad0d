// The watchdog's rules with a clock the test moves: when the sound is played, when the missing
// signal is raised, and how a decoder signal or a missing sound file changes that.
#include "service/receivers/decoderwatch/decoder_watch.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct WatchRun {
    QTemporaryDir dir;
    QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(8, 0, 0));
    QDateTime start_time = now;
    TDecoderWatch watch;
    std::vector<int> sounds;  // seconds after the start
    std::vector<int> missing; // seconds after the start
    QStringList log;

    WatchRun(int max_no_signal, int between, int waiting, bool with_file = true) {
        const QString file = dir.filePath(QStringLiteral("CA90C.wav"));
        if (with_file) {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
        }
        watch.FSoundFile = file;
        watch.FLogging_Level = 30;
        watch.Fmax_no_signal_seconds = max_no_signal;
        watch.Fmin_between_playsound_seconds = between;
        watch.Fmax_waiting_signal_after_sound = waiting;
        watch.Clock = [this] { return now; };
        watch.Logging = [this](const QString& line) { log << line; };
        watch.Play = [this](const QString&) {
            sounds.push_back(elapsed());
            return QString();
        };
        watch.MissingSignal = [this] { missing.push_back(elapsed()); };
        watch.start();
    }
    int elapsed() const { return int(start_time.secsTo(now)); }
    // Check steps every 3 s until `until` seconds after the start.
    void run_to(int until) {
        while (elapsed() + 3 <= until) {
            now = now.addSecs(3);
            watch.check_step();
        }
    }
};

TEST(DecoderWatch, SoundAndMissingSignalFollowTheTimeLimits) {
    struct Case {
        const char* name;
        int max_no_signal, between, waiting, until;
        std::vector<int> sounds, missing;
    };
    const Case cases[] = {
        // The pause between two sounds is shorter than the waiting time: the event never comes.
        {"defaults", 900, 15, 30, 1000, {900, 915, 930, 945, 960, 975, 990}, {}},
        // Sound at 900, event at the first check at or after 930, the next sound at 1020.
        {"long pause", 900, 120, 30, 1100, {900, 1020}, {930, 1050}},
        // Times that are no multiple of the check step: the next step after the limit.
        {"between steps", 10, 20, 5, 59, {12, 33, 54}, {18, 39}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchRun run(c.max_no_signal, c.between, c.waiting);
        run.run_to(c.until);
        EXPECT_EQ(run.sounds, c.sounds);
        EXPECT_EQ(run.missing, c.missing);
    }
}

TEST(DecoderWatch, LinesOfOneCycle) {
    WatchRun run(9, 60, 6);
    run.run_to(15);
    const QStringList expected{QStringLiteral("Last Signal 08:00:00"),
                               QStringLiteral("play"),
                               QStringLiteral("play device 0"),
                               QStringLiteral("info MissindSignal 0  >= 6"),
                               QStringLiteral("info MissindSignal 3  >= 6"),
                               QStringLiteral("info MissindSignal 6  >= 6"),
                               QStringLiteral(" => MissindSignal 6  >= 6")};
    EXPECT_EQ(run.log, expected);
}

TEST(DecoderWatch, SignalDuringTheWaitPreventsTheEvent) {
    WatchRun run(30, 120, 15);
    run.run_to(33);
    ASSERT_EQ(run.sounds, std::vector<int>{30});
    run.watch.SignalDetected();
    EXPECT_EQ(run.log.last(), QStringLiteral("Signal 08:00:33"));
    run.run_to(60);
    EXPECT_TRUE(run.missing.empty());
    // The answered sound raises nothing when the next absence begins at 63 s; that absence
    // gets its own sound once the pause has passed.
    run.run_to(200);
    EXPECT_EQ(run.sounds, (std::vector<int>{30, 150}));
    EXPECT_EQ(run.missing, std::vector<int>{165});
}

TEST(DecoderWatch, MissingSoundFileNeverRaisesTheEvent) {
    WatchRun run(9, 9, 3, false);
    run.run_to(60);
    EXPECT_TRUE(run.sounds.empty());
    EXPECT_TRUE(run.missing.empty());
    EXPECT_GE(run.log.count(QStringLiteral("!! Sounddatei fehlt %1").arg(run.watch.FSoundFile)), 5);
}

TEST(DecoderWatch, FailedPlaybackStartsNoWait) {
    WatchRun run(9, 9, 3);
    run.watch.Play = [](const QString&) { return QStringLiteral("device busy"); };
    run.run_to(30);
    EXPECT_TRUE(run.missing.empty());
    EXPECT_TRUE(run.log.contains(QStringLiteral("!!! Error playSound:device busy")));
}

} // namespace
