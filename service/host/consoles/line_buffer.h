#pragma once
// Splits the bytes of one connection into lines: a line ends with LF, a CR right before the LF
// is dropped. An unfinished tail is kept until its end arrives. A line (or an unfinished tail)
// longer than the limit makes the buffer overflow: the connection is then to be closed.

#include <QByteArray>
#include <optional>

class TLineBuffer {
public:
    explicit TLineBuffer(qsizetype max_line) : max_line_(max_line) {}

    void append(const QByteArray& bytes);
    // The next complete line without its end, or nothing when none is complete (or after an
    // overflow).
    std::optional<QByteArray> take_line();
    // True once a line longer than the limit was seen; the buffer then hands out no more lines.
    bool overflow() const { return overflow_; }
    qsizetype max_line() const { return max_line_; }

private:
    QByteArray data_;
    qsizetype max_line_;
    bool overflow_ = false;
};
