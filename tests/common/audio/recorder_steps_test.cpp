// The recorder's steps driven with synthetic samples and a clock the test moves, without a sound
// card: 100 ms of samples at a time, the 500 ms supervision after every fifth piece.
#include "common/audio/audio_file.h"
#include "common/audio/file_in_use.h"
#include "common/audio/recording_thread.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int kRate = 22050;
constexpr int kChannels = 2;

class RecorderSteps : public ::testing::Test {
protected:
    RecorderSteps() {
        rec.FFolderName = dir.path() + QLatin1Char('/');
        rec.Frecord_files = true;
        rec.Fgain_min = 40;
        rec.FPreFileName = QStringLiteral("Soundkarte1");
        rec.Clock = [this] { return now; };
        rec.MonotonicMs = [this] { return monotonic_ms; };
        rec.FreeSpace = [this](const QString&) { return free_gb; };
        rec.Logging = [this](const QString& line) { log << line; };
        rec.StatusChange = [this](TServiceStatus s) { states.push_back(s); };
        rec.Finished = [this] { ++finished; };
    }

    // `ms` of samples at `level` per cent (0: silence), supervised every 500 ms.
    void play(int ms, int level) {
        const qint16 value = qint16(level * 32767 / 100);
        for (int t = 0; t < ms; t += 100) {
            std::vector<qint16> piece(std::size_t(kRate / 10 * kChannels));
            for (std::size_t i = 0; i < piece.size(); ++i)
                piece[i] = (i / kChannels) % 2 ? value : qint16(-value);
            const bool writing = rec.recording();
            rec.feed(piece.data(), qint64(piece.size()), kRate, kChannels);
            if (writing)
                frames_recorded += kRate / 10;
            pass(100);
            if (++pieces % 5 == 0)
                rec.supervise();
        }
    }
    // Time passes: the wall clock and the monotonic clock move together.
    void pass(qint64 ms) {
        now = now.addMSecs(ms);
        monotonic_ms += ms;
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
    QDateTime now = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9));
    qint64 monotonic_ms = 1'000'000;
    qint64 free_gb = 100;
    TRecordingThread rec;
    QStringList log;
    std::vector<TServiceStatus> states;
    int finished = 0;
    int pieces = 0;
    qint64 frames_recorded = 0;
};

TEST_F(RecorderSteps, SoundPauseAndSoundGiveOneCompleteFile) {
    rec.check_freespace();
    play(2000, 80);
    play(2000, 0);
    play(2000, 80);
    ASSERT_TRUE(rec.recording());
    const QString path = rec.current_file();
    EXPECT_TRUE(file_in_use(path));
    play(4000, 0);
    EXPECT_FALSE(rec.recording());
    EXPECT_FALSE(file_in_use(path));
    EXPECT_EQ(files(), QStringList{QStringLiteral("Soundkarte1-2026-03-07-140509.wav")});
    EXPECT_EQ(states, (std::vector<TServiceStatus>{stRECORDING, stNOTHING}));
    EXPECT_EQ(log.count(QStringLiteral("stoppe Aufnahme")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("starte Aufnahme: %1").arg(path)));
    // The header tells the length that was written.
    const auto clip = read_audio_file(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sample_rate, kRate);
    EXPECT_EQ(clip->channels, kChannels);
    EXPECT_EQ(clip->frames(), frames_recorded);
    EXPECT_EQ(QFileInfo(path).size(), 44 + frames_recorded * kChannels * 2);
    // The next loud moment starts a new file.
    play(1000, 90);
    EXPECT_TRUE(rec.recording());
    EXPECT_EQ(files().size(), 2);
    EXPECT_EQ(finished, 0);
}

TEST_F(RecorderSteps, ThresholdDecidesWhetherAFileStarts) {
    struct Case {
        int level;
        bool file;
    };
    for (const Case& c : {Case{66, false}, Case{67, true}}) {
        SCOPED_TRACE(c.level);
        TRecordingThread r;
        r.FFolderName = dir.path() + QStringLiteral("/%1/").arg(c.level);
        QDir().mkpath(r.FFolderName);
        r.Frecord_files = true;
        r.Fgain_min = 40;
        r.FreeSpace = [](const QString&) { return 100; };
        r.check_freespace();
        for (int i = 0; i < 10; ++i)
            r.level_notification(c.level);
        EXPECT_EQ(r.recording(), c.file);
        EXPECT_EQ(QDir(r.FFolderName).entryList(QDir::Files).size(), c.file ? 1 : 0);
    }
}

TEST_F(RecorderSteps, SilenceGivesNoFile) {
    rec.check_freespace();
    play(5000, 5);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(states.empty());
}

TEST_F(RecorderSteps, TooLittleFreeSpaceWarnsAndWritesNothing) {
    free_gb = 5;
    rec.FLogging_Level = 3;
    rec.check_freespace();
    play(2000, 90);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Free Space:[5 GB] min:[5 GB]")));
    EXPECT_TRUE(log.contains(
        QStringLiteral("! kein ausreichender Speicherplatz vorhanden, aktuell:[5 GB] min:[5 GB]")));
}

TEST_F(RecorderSteps, RunningFileStopsWhenTheSpaceRunsOut) {
    rec.Fspace_check_repeat_time = 2;
    rec.check_freespace();
    play(1000, 90);
    ASSERT_TRUE(rec.recording());
    free_gb = 1;
    play(3000, 90);
    EXPECT_FALSE(rec.recording());
    EXPECT_TRUE(log.contains(QStringLiteral("Speichergrenze erreicht, stoppe Aufnahme")));
}

TEST_F(RecorderSteps, EmptyPrefixNamesTheFileByItsTime) {
    rec.FPreFileName.clear();
    rec.check_freespace();
    play(500, 90);
    EXPECT_EQ(files(), QStringList{QStringLiteral("2026-03-07-140509.wav")});
}

TEST_F(RecorderSteps, LevelKindStopsAtTheLongestTime) {
    rec.Frecordtime_sec_max = 4;
    rec.check_freespace();
    play(6000, 90);
    EXPECT_TRUE(log.contains(QStringLiteral("Max. Laufzeit 4 Sek. erreicht, stoppe Aufnahme")));
    // Sound goes on: the next file starts at once.
    EXPECT_EQ(files().size(), 2);
}

TEST_F(RecorderSteps, OnDemandStartsAtOnceAndEndsItself) {
    struct Case {
        const char* name;
        int level;
        int play_ms;
        qint64 free_gb;
        QString last_stop_line;
    };
    const Case cases[] = {
        // Without free space the file starts all the same.
        {"silence", 0, 5000, 0, QStringLiteral("stoppe Aufnahme")},
        {"continuous sound", 90, 9000, 100, QStringLiteral("Max. Laufzeit 6 Sek. erreicht, stoppe Aufnahme")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        finished = 0;
        TRecordingThread r;
        r.FRecordingType = rtONDEMAND;
        r.FFolderName = dir.path() + QLatin1Char('/');
        r.FPreFileName = QStringLiteral("zvei-9-%1").arg(c.level);
        r.Frecordtime_sec_min = 3;
        r.Frecordtime_sec_max = 6;
        r.FreeSpace = [&c](const QString&) { return c.free_gb; };
        r.Clock = [this] { return now; };
        r.Logging = [this](const QString& line) { log << line; };
        r.Finished = [this] { ++finished; };
        r.check_freespace();
        const QDateTime started = now;
        r.start_ondemand(kRate, kChannels);
        ASSERT_TRUE(r.recording());
        for (int t = 0; t < c.play_ms && r.recording(); t += 500) {
            for (int i = 0; i < 5; ++i)
                r.level_notification(c.level);
            now = now.addMSecs(500);
            r.supervise();
        }
        EXPECT_FALSE(r.recording());
        EXPECT_EQ(finished, 1);
        EXPECT_TRUE(log.contains(c.last_stop_line));
        EXPECT_TRUE(QFile::exists(r.FFolderName + r.FPreFileName + QStringLiteral(".wav")));
        EXPECT_LE(started.secsTo(now), c.level ? 7 : 4);
    }
}

// Frames the capture never delivered while later ones still come are an overrun, reported once;
// a capture that runs in time, one that is late and catches up with its backlog, and one that
// stalls are none.
TEST_F(RecorderSteps, LostFramesAreAnOverrunLateOrStalledFramesAreNot) {
    const auto overruns = [this] { return log.count(QStringLiteral("!! FAudioIn_Gain_Overrun")); };
    play(10000, 0);
    EXPECT_EQ(overruns(), 0);

    // Late: 3 s without a delivery, then the whole backlog at once.
    pass(3000);
    rec.supervise();
    std::vector<qint16> silence(std::size_t(kRate / 10 * kChannels));
    for (int i = 0; i < 30; ++i)
        rec.feed(silence.data(), qint64(silence.size()), kRate, kChannels);
    rec.supervise();
    play(3000, 0);
    EXPECT_EQ(overruns(), 0) << log.join('\n').toStdString();

    // Stalled: nothing arrives for 10 s; nothing to report while nothing comes.
    for (int i = 0; i < 20; ++i) {
        pass(500);
        rec.supervise();
    }
    EXPECT_EQ(overruns(), 0) << log.join('\n').toStdString();
    // The capture goes on without those 10 s: they were lost, reported once.
    play(3000, 0);
    EXPECT_EQ(overruns(), 1) << log.join('\n').toStdString();
    play(5000, 0);
    EXPECT_EQ(overruns(), 1) << log.join('\n').toStdString();
    // Counted afresh: the next loss is reported again.
    pass(5000);
    play(3000, 0);
    EXPECT_EQ(overruns(), 2) << log.join('\n').toStdString();
}

// The wall clock steps (an NTP correction, either way) while the capture runs in time: no frame
// was lost, so no overrun; a real gap in the frames afterwards still is one.
TEST_F(RecorderSteps, AStepOfTheWallClockIsNoOverrun) {
    const auto overruns = [this] { return log.count(QStringLiteral("!! FAudioIn_Gain_Overrun")); };
    play(10000, 0);
    for (const qint64 step : {5000, -5000, 3 * 3600 * 1000, -2500}) {
        SCOPED_TRACE(step);
        now = now.addMSecs(step);
        play(15000, 0);
        EXPECT_EQ(overruns(), 0) << log.join('\n').toStdString();
    }
    monotonic_ms += 2000; // 2 s of frames never come
    play(3000, 0);
    EXPECT_EQ(overruns(), 1) << log.join('\n').toStdString();
}

} // namespace
