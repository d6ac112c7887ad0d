#pragma once
// The line assembly of a serial pager receiver: each received byte of code 32 or above, and NUL,
// is kept; LF ends the line; every other control character (CR, TAB, ...) is dropped. A finished
// line is read as Windows-1252. A line that grows beyond 64 KiB without its LF is dropped whole
// (the bytes up to its LF are skipped), so no receiver can make the buffer grow without end.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class TMelderLineAssembler {
public:
    static constexpr qsizetype kLimit = 64 * 1024;

    struct Line {
        QString text;   // as assembled, not trimmed
        bool delivered; // not empty after trimming blanks and NULs at both ends
    };
    struct Result {
        QList<Line> lines;     // finished lines, in order
        int dropped_lines = 0; // over-long lines dropped
    };

    explicit TMelderLineAssembler(qsizetype limit = kLimit) : limit_(limit) {}

    Result feed(QByteArrayView bytes);
    void clear() {
        buffer_.clear();
        skipping_ = false;
    }

private:
    qsizetype limit_;
    QByteArray buffer_;
    bool skipping_ = false; // inside an over-long line, until its LF
};

// True when the line holds more than blanks and NULs.
bool melder_line_has_text(const QString& line);
