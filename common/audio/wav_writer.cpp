/*
 * Writes 16-bit PCM WAV through libsndfile on a descriptor that is opened and locked by hand.
 * `open` creates, locks and truncates the file in that order before handing the descriptor to
 * libsndfile. `write` appends whole frames and counts them. `close` lets libsndfile finish the
 * header, then syncs and closes the descriptor, which drops the lock.
 */
#include "common/audio/wav_writer.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Fills the optional error text and returns false, so each failure path in open and write is a
// single return.
bool fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

} // namespace

bool TWavWriter::open(const QString& path, int sample_rate, int channels, QString* error) {
    // Closing first releases any previous file and its lock, so a failed open leaves the writer
    // closed.
    close();
    if (sample_rate <= 0 || channels <= 0)
        return fail(error, QStringLiteral("%1: no sample rate or channels").arg(path));
    const QByteArray name = QFile::encodeName(path);
    // O_CLOEXEC keeps the descriptor, and with it the lock, out of child processes. There is no
    // O_TRUNC, because emptying the file waits for the lock.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(error, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // Locked before its old content goes: a reader never sees a half-replaced file as finished.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // With LOCK_NB, a file that another descriptor holds locked fails at once instead of
        // waiting.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return fail(error, QStringLiteral("%1: %2").arg(path, reason));
    }
    if (::ftruncate(fd, 0) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return fail(error, QStringLiteral("%1: %2").arg(path, reason));
    }
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    // With SF_FALSE, sf_close leaves fd open; close syncs and closes it itself afterwards.
    SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!file) {
        const QString reason = QString::fromUtf8(sf_strerror(nullptr));
        ::close(fd);
        return fail(error, QStringLiteral("%1: %2").arg(path, reason));
    }
    // The header is brought up to date with every write: a file cut short stays readable.
    sf_command(file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    file_ = file;
    fd_ = fd;
    rate_ = sample_rate;
    channels_ = channels;
    frames_ = 0;
    path_ = path;
    return true;
}

bool TWavWriter::write(const qint16* samples, qint64 count, QString* error) {
    if (!file_)
        return fail(error, QStringLiteral("no file open"));
    // count is in samples. Dividing by channels drops a trailing partial frame: 5 samples at 2
    // channels write 2 frames.
    const sf_count_t frames = sf_count_t(count / channels_);
    if (frames <= 0)
        return true;
    const sf_count_t written = sf_writef_short(file_, samples, frames);
    // frames_ counts what was actually written, also on a short write.
    frames_ += written;
    if (written != frames)
        return fail(error, QStringLiteral("%1: %2").arg(path_, QString::fromUtf8(sf_strerror(file_))));
    return true;
}

void TWavWriter::close() {
    if (file_) {
        sf_close(file_);
        file_ = nullptr;
    }
    if (fd_ >= 0) {
        ::fsync(fd_);
        ::close(fd_); // releases the lock
        fd_ = -1;
    }
}
