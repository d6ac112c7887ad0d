// Sound files and playback: WAV written and read back, MP3 decoded, files that are no sound;
// playback at a PulseAudio null sink started by the test (its monitor is recorded), blocking,
// abortable and not waiting, on the default and on a numbered output.
#include "common/audio/audio_file.h"
#include "common/audio/audio_player.h"
#include "tests/peers/pulse_null_sink.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <thread>

namespace {

TAudioClip tone_clip(int rate, int ms, int channels = 1) {
    TAudioClip clip;
    clip.sample_rate = rate;
    clip.channels = channels;
    for (qint16 sample : make_tone(rate, ms))
        for (int c = 0; c < channels; ++c)
            clip.samples.push_back(sample);
    return clip;
}

TEST(AudioFile, WavRoundTripKeepsEverySample) {
    QTemporaryDir dir;
    struct Case {
        int rate, channels, ms;
    };
    for (const Case& c : {Case{8000, 1, 250}, Case{44100, 1, 100}, Case{48000, 2, 120}}) {
        const TAudioClip clip = tone_clip(c.rate, c.ms, c.channels);
        const QString path = dir.filePath(QStringLiteral("tone %1.wav").arg(c.rate));
        QString error;
        ASSERT_TRUE(write_wav_file(path, clip, &error)) << error.toStdString();
        const std::optional<TAudioClip> back = read_audio_file(path, &error);
        ASSERT_TRUE(back) << error.toStdString();
        EXPECT_EQ(back->sample_rate, c.rate);
        EXPECT_EQ(back->channels, c.channels);
        EXPECT_EQ(back->samples, clip.samples);
        EXPECT_EQ(back->duration_ms(), c.ms);
    }
}

TEST(AudioFile, Mp3IsDecoded) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tone.mp3"));
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    ASSERT_TRUE(sf_format_check(&info)) << "libsndfile cannot write MP3";
    const std::vector<qint16> tone = make_tone(44100, 1000);
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    ASSERT_EQ(sf_writef_short(file, tone.data(), sf_count_t(tone.size())), sf_count_t(tone.size()));
    sf_close(file);

    QString error;
    const std::optional<TAudioClip> clip = read_audio_file(path, &error);
    ASSERT_TRUE(clip) << error.toStdString();
    EXPECT_EQ(clip->sample_rate, 44100);
    EXPECT_EQ(clip->channels, 1);
    // An MP3 encoder pads the start and the end with a few frames.
    EXPECT_GE(clip->duration_ms(), 1000);
    EXPECT_LE(clip->duration_ms(), 1200);
    const auto loudest = std::max_element(clip->samples.begin(), clip->samples.end());
    EXPECT_GT(*loudest, 10000);
}

TEST(AudioFile, WhatIsNoSoundIsRefusedWithAReason) {
    QTemporaryDir dir;
    QFile text(dir.filePath(QStringLiteral("text.wav")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a RIFF file at all\n");
    text.close();
    for (const QString& path : {dir.filePath(QStringLiteral("missing.wav")), text.fileName(), dir.path()}) {
        QString error;
        EXPECT_FALSE(read_audio_file(path, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    }
    QString error;
    EXPECT_FALSE(
        write_wav_file(dir.filePath(QStringLiteral("no/such/dir/x.wav")), tone_clip(8000, 10), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(write_wav_file(dir.filePath(QStringLiteral("x.wav")), TAudioClip{}, &error));
}

// The daemon runs for the whole program: Qt Multimedia connects to the sound server once.
PulseNullSink* pulse = nullptr;

class AudioPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pulse)
            GTEST_SKIP() << "PulseAudio cannot start here, playback is not tested";
        ASSERT_TRUE(capture.start()) << capture.error().toStdString();
    }
    // Every test records the monitor afresh.
    struct Capture {
        bool start() { return pulse->start_capture(); }
        QString error() const { return pulse->error(); }
    } capture;
};

TEST_F(AudioPlayback, PlayRunsToTheEndOnTheDefaultOutput) {
    TAudioPlayer player;
    std::atomic<bool> abort{false};
    QString error;
    ASSERT_TRUE(player.play(tone_clip(44100, 400), abort, &error)) << error.toStdString();
    ASSERT_TRUE(player.play(tone_clip(22050, 400), abort, &error)) << error.toStdString();
    // Back to back, the two are one stretch of sound: the first was played out to its end.
    ASSERT_TRUE(pulse->wait_bursts(1));
    const auto bursts = pulse->bursts();
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_GE(bursts[0].length_ms, 700);
    EXPECT_LE(bursts[0].length_ms, 1200);
}

TEST_F(AudioPlayback, AbortEndsAPlaybackUnderWay) {
    TAudioPlayer player;
    std::atomic<bool> abort{false};
    std::thread stopper([&] {
        // The sound is under way once the monitor hears it.
        QDeadlineTimer deadline(test_deadline(30000));
        while (!deadline.hasExpired()) {
            const auto samples = pulse->captured();
            if (std::any_of(samples.begin(), samples.end(), [](qint16 s) { return std::abs(int(s)) > 1000; }))
                break;
            QThread::msleep(50);
        }
        abort.store(true);
    });
    EXPECT_FALSE(player.play(tone_clip(44100, 120000), abort));
    stopper.join();
    EXPECT_FALSE(player.is_playing());
    // Set before the start, the flag plays nothing.
    EXPECT_FALSE(player.play(tone_clip(44100, 400), abort));
}

TEST_F(AudioPlayback, StartDoesNotWaitAndReportsTheEnd) {
    TAudioPlayer player(0); // the first output: the null sink
    ASSERT_TRUE(TAudioPlayer::output_name(0));
    QSignalSpy finished(&player, &TAudioPlayer::finished);
    ASSERT_TRUE(player.start(tone_clip(44100, 300)));
    EXPECT_TRUE(player.is_playing());
    EXPECT_EQ(finished.count(), 0);
    QDeadlineTimer deadline(test_deadline(30000));
    while (finished.isEmpty() && !deadline.hasExpired())
        finished.wait(100);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(pulse->wait_bursts(1));

    // stop() ends it at once.
    ASSERT_TRUE(player.start(tone_clip(44100, 60000)));
    player.stop();
    ASSERT_EQ(finished.count(), 2);
    EXPECT_FALSE(finished.at(1).at(0).toBool());
}

TEST_F(AudioPlayback, UnknownOutputOrEmptyClipIsRefused) {
    EXPECT_FALSE(TAudioPlayer::output_name(99));
    std::atomic<bool> abort{false};
    for (int output : {99, -1}) {
        TAudioPlayer player(output);
        QString error;
        EXPECT_FALSE(player.play(output == 99 ? tone_clip(44100, 100) : TAudioClip{}, abort, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace

int main(int argc, char** argv) {
    PulseNullSink sink;
    pulse = sink.start_for_this_process();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
