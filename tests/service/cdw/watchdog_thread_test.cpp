// The watchdog in its own thread with short times: the test sound reaches the chosen output (the
// monitor of a PulseAudio null sink is recorded) and the missing signal follows in the
// watchdog's thread; a device number past the list of outputs starts no supervision.
#include "common/audio/audio_file.h"
#include "service/receivers/decoderwatch/check_decoder_work_thread.h"
#include "service/receivers/own_thread_receiver.h"
#include "tests/peers/pulse_null_sink.h"
#include "tests/support/wait_until.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

#include <gtest/gtest.h>

extern PulseNullSink* pulse;

namespace {

struct WatchdogRun {
    QTemporaryDir dir;
    mutable QMutex mutex;
    QStringList lines;
    std::atomic<int> missing{0};
    std::atomic<QThread*> missing_thread{nullptr};
    std::unique_ptr<TOwnThreadReceiver<TCheckDecoderWorkThread>> receiver;
    TCheckDecoderWorkThread* worker = nullptr;

    explicit WatchdogRun(int device, int tone_ms = 400) {
        TAudioClip tone;
        tone.sample_rate = 44100;
        tone.channels = 1;
        tone.samples = make_tone(44100, tone_ms);
        const QString file = dir.filePath(QStringLiteral("CA90C.wav"));
        write_wav_file(file, tone);
        auto w = std::make_unique<TCheckDecoderWorkThread>();
        w->check_interval_ms = 200;
        TDecoderWatch& watch = w->Watch;
        watch.FSoundFile = file;
        watch.FDeviceNumber = device;
        watch.Fmax_no_signal_seconds = 1;
        watch.Fmin_between_playsound_seconds = 60;
        watch.Fmax_waiting_signal_after_sound = 1;
        watch.Logging = [this](const QString& line) {
            QMutexLocker hold(&mutex);
            lines << line;
        };
        watch.MissingSignal = [this] {
            missing_thread.store(QThread::currentThread());
            ++missing;
        };
        worker = w.get();
        receiver = std::make_unique<TOwnThreadReceiver<TCheckDecoderWorkThread>>(QStringLiteral("CDWThread"),
                                                                                 std::move(w));
    }
    QStringList log() const {
        QMutexLocker hold(&mutex);
        return lines;
    }
    bool logged(const QString& line) const { return log().contains(line); }
};

TEST(WatchdogThread, SoundReachesTheOutputThenTheMissingSignalFollows) {
    if (!pulse)
        GTEST_SKIP() << "PulseAudio cannot start here";
    ASSERT_TRUE(pulse->start_capture());
    WatchdogRun run(0);
    run.receiver->start();
    ASSERT_TRUE(wait_until([&] { return run.missing.load() > 0; }, 30000))
        << run.log().join('\n').toStdString();
    EXPECT_TRUE(pulse->wait_bursts(1)) << run.log().join('\n').toStdString();
    EXPECT_NE(run.missing_thread.load(), QThread::currentThread());
    const QStringList log = run.log();
    EXPECT_TRUE(
        log.contains(QStringLiteral("Device 0:%1").arg(log.filter("Audio-Out").value(0).section(": ", 1))));
    EXPECT_TRUE(log.contains(QStringLiteral("play device 0")));
    run.receiver->stop();
    EXPECT_EQ(run.log().last(), QStringLiteral("DoTerminate"));
    EXPECT_EQ(run.missing.load(), 1); // one per sound
}

TEST(WatchdogThread, FailingHandlerIsLoggedAndSupervisionGoesOn) {
    if (!pulse)
        GTEST_SKIP() << "PulseAudio cannot start here";
    WatchdogRun run(0);
    run.worker->Watch.Fmin_between_playsound_seconds = 2;
    run.worker->Watch.MissingSignal = [&run] {
        if (++run.missing == 1)
            throw std::runtime_error("boom");
    };
    run.receiver->start();
    ASSERT_TRUE(wait_until([&] { return run.missing.load() >= 2; }, 30000))
        << run.log().join('\n').toStdString();
    run.receiver->stop();
    EXPECT_EQ(run.log().count(QStringLiteral("!!! Error check: boom")), 1);
}

TEST(WatchdogThread, DevicePastTheListStartsNoSupervision) {
    if (!pulse)
        GTEST_SKIP() << "PulseAudio cannot start here";
    WatchdogRun run(7);
    run.receiver->start();
    ASSERT_TRUE(wait_until([&] { return run.logged(QStringLiteral("wrong DeviceNumber:7")); }));
    run.receiver->stop();
    EXPECT_FALSE(run.worker->supervising());
    EXPECT_TRUE(run.log().filter(QStringLiteral("play")).isEmpty());
    EXPECT_EQ(run.missing.load(), 0);
}

// The output's reports above level 20: the sound handed over and played out. At level 20 none of
// them is logged. An underrun is not awaited: PulseAudio's buffer covers a held thread, so whether
// the output runs dry is the sound server's choice.
TEST(WatchdogThread, OutputReportsAreLoggedAboveLevel20) {
    if (!pulse)
        GTEST_SKIP() << "PulseAudio cannot start here";
    const QStringList reports{QStringLiteral("!! FAudioOut_SyncDone"), QStringLiteral("!! FAudioOut_Done")};
    for (const int level : {21, 20}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(pulse->start_capture());
        WatchdogRun run(0, 4000);
        TDecoderWatch& watch = run.worker->Watch;
        watch.FLogging_Level = level;
        watch.Fmax_waiting_signal_after_sound = 60;
        // Holds the watchdog's thread 1.5 s at its first step after the sound has started.
        std::atomic<bool> held{false};
        watch.Logging = [&run, &held](const QString& line) {
            {
                QMutexLocker hold(&run.mutex);
                run.lines << line;
            }
            if (line == QStringLiteral("play device 0"))
                return;
            if (run.logged(QStringLiteral("play device 0")) && !held.exchange(true))
                QThread::msleep(1500);
        };
        run.receiver->start();
        ASSERT_TRUE(wait_until([&] { return run.logged(QStringLiteral("play device 0")); }, 30000))
            << run.log().join('\n').toStdString();
        if (level > 20) {
            for (const QString& report : reports)
                EXPECT_TRUE(wait_until([&] { return run.logged(report); }, 30000))
                    << report.toStdString() << "\n"
                    << run.log().join('\n').toStdString();
        } else {
            // The sound has been played out (the silence after it is in the capture).
            EXPECT_TRUE(pulse->wait_bursts(1)) << run.log().join('\n').toStdString();
        }
        run.receiver->stop();
        for (const QString& report : reports)
            EXPECT_EQ(run.log().contains(report), level > 20) << report.toStdString();
        if (level <= 20) {
            EXPECT_FALSE(run.log().contains(QStringLiteral("!! FAudioOut_Underrun")));
        }
    }
}

} // namespace
