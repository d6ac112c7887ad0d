/*
 * Reads any format libsndfile decodes into a TAudioClip and writes clips as 16-bit PCM WAV. Both
 * functions hold the SNDFILE in a SndfilePtr, so the file is closed on every return. Failures are
 * reported through fail, which leaves error untouched when it is null.
 */
#include "common/audio/audio_file.h"

#include <QFile>

#include <sndfile.h>

#include <memory>

namespace {

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

bool fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

QString sndfile_error(SNDFILE* file) {
    return QString::fromUtf8(sf_strerror(file));
}

} // namespace

std::optional<TAudioClip> read_audio_file(const QString& path, QString* error) {
    SF_INFO info{};
    const QByteArray name = QFile::encodeName(path);
    SndfilePtr file(sf_open(name.constData(), SFM_READ, &info));
    if (!file) {
        // With a null handle sf_strerror gives the error of the last failed open.
        fail(error, QStringLiteral("%1: %2").arg(path, sndfile_error(nullptr)));
        return std::nullopt;
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        fail(error, QStringLiteral("%1: no sound in the file").arg(path));
        return std::nullopt;
    }
    TAudioClip clip;
    clip.sample_rate = info.samplerate;
    clip.channels = info.channels;
    // Some formats (MP3) do not know their length before they are decoded: read in blocks.
    constexpr sf_count_t kBlockFrames = 16384;
    // One block holds kBlockFrames frames of interleaved samples, which is 32768 values for
    // stereo. Only frames × channels of them are appended, so a short last block adds nothing
    // stale.
    std::vector<qint16> block(std::size_t(kBlockFrames) * std::size_t(info.channels));
    for (;;) {
        const sf_count_t frames = sf_readf_short(file.get(), block.data(), kBlockFrames);
        if (frames <= 0)
            break;
        clip.samples.insert(clip.samples.end(), block.begin(), block.begin() + frames * info.channels);
    }
    // sf_readf_short returns zero both at the end of the file and on a decoding error; sf_error
    // tells the two apart.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        fail(error, QStringLiteral("%1: %2").arg(path, sndfile_error(file.get())));
        return std::nullopt;
    }
    return clip;
}

bool write_wav_file(const QString& path, const TAudioClip& clip, QString* error) {
    if (clip.sample_rate <= 0 || clip.channels <= 0)
        return fail(error, QStringLiteral("%1: no sample rate or channels").arg(path));
    SF_INFO info{};
    info.samplerate = clip.sample_rate;
    info.channels = clip.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const QByteArray name = QFile::encodeName(path);
    SndfilePtr file(sf_open(name.constData(), SFM_WRITE, &info));
    if (!file)
        return fail(error, QStringLiteral("%1: %2").arg(path, sndfile_error(nullptr)));
    // frames() divides by the channel count, so a trailing partial frame is not written. A short
    // write count is a failure.
    const sf_count_t frames = clip.frames();
    if (sf_writef_short(file.get(), clip.samples.data(), frames) != frames)
        return fail(error, QStringLiteral("%1: %2").arg(path, sndfile_error(file.get())));
    return true;
}
