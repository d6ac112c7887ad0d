// The recording writer: a file written in pieces is a complete WAV file whose header matches its
// length, and file_in_use sees the writer's lock from the open to the close.
#include "common/audio/audio_file.h"
#include "common/audio/file_in_use.h"
#include "common/audio/wav_writer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Five pieces of 2 × 4410 samples at 22050 Hz in stereo make 22050 frames, exactly one second.
// Values shift with the piece number, so a lost or reordered piece changes the samples read back.
TEST(WavWriter, PiecesMakeOneCompleteFileLockedWhileOpen) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.wav"));
    EXPECT_FALSE(file_in_use(path)); // no file
    TWavWriter writer;
    ASSERT_TRUE(writer.open(path, 22050, 2));
    // The lock is visible as soon as open returns, before any sample is written.
    EXPECT_TRUE(file_in_use(path));
    std::vector<qint16> all;
    for (int piece = 0; piece < 5; ++piece) {
        std::vector<qint16> samples(2 * 4410);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = qint16((piece * 1000 + int(i)) % 30000);
        ASSERT_TRUE(writer.write(samples.data(), qint64(samples.size())));
        all.insert(all.end(), samples.begin(), samples.end());
    }
    EXPECT_EQ(writer.frames_written(), 5 * 4410);
    EXPECT_EQ(writer.seconds_written(), 1);
    writer.close();
    EXPECT_FALSE(file_in_use(path));
    const auto clip = read_audio_file(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sample_rate, 22050);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->samples, all);
    // The size is the 44-byte header plus two bytes per sample: 44 + 44100 × 2 = 88244.
    EXPECT_EQ(QFile(path).size(), 44 + qint64(all.size()) * 2);
}

TEST(WavWriter, ASecondWriterOfTheSameFileIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.wav"));
    TWavWriter first, second;
    ASSERT_TRUE(first.open(path, 8000, 1));
    QString error;
    // While the first writer holds rec.wav, a second open of the same path fails and gives a
    // reason.
    EXPECT_FALSE(second.open(path, 8000, 1, &error));
    EXPECT_FALSE(error.isEmpty());
    // A path whose directory does not exist is refused as well, here by the writer that still
    // holds rec.wav open.
    EXPECT_FALSE(first.open(dir.filePath(QStringLiteral("no/dir/x.wav")), 8000, 1, &error));
}
