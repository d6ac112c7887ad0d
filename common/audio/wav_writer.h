#pragma once
// A WAV file written while sound arrives: 16-bit PCM, written through libsndfile on a descriptor
// that holds an exclusive flock from the open until the file is complete (header written,
// descriptor closed), so that file_in_use() tells a recording under way from a finished one.
// One thread uses a writer at a time.

#include <QString>
#include <QtGlobal>

struct sf_private_tag;

class TWavWriter {
public:
    TWavWriter() = default;
    ~TWavWriter() { close(); }
    TWavWriter(const TWavWriter&) = delete;
    TWavWriter& operator=(const TWavWriter&) = delete;

    // Creates (or replaces) the file and locks it; false with the reason in `error`. A file that
    // is open is closed first.
    bool open(const QString& path, int sample_rate, int channels, QString* error = nullptr);
    // Appends interleaved samples (whole frames); false when the file could not take them.
    bool write(const qint16* samples, qint64 count, QString* error = nullptr);
    // Completes the header, closes the file and releases the lock.
    void close();

    bool is_open() const { return file_ != nullptr; }
    QString path() const { return path_; }
    qint64 frames_written() const { return frames_; }
    // Whole seconds of sound in the file.
    qint64 seconds_written() const { return rate_ > 0 ? frames_ / rate_ : 0; }

private:
    sf_private_tag* file_ = nullptr;
    int fd_ = -1;
    int rate_ = 0;
    int channels_ = 0;
    qint64 frames_ = 0;
    QString path_;
};
