#pragma once
// The lines a proxy client sends: cut at LF (a CR before it belongs to the line end), each at
// most `max_line` bytes. What the lines say is not looked at; only their number counts (each gets
// an answer). A line over the limit, finished or not, makes the client's input overlong for good.

#include <QByteArray>

class TProxyLineReader {
public:
    explicit TProxyLineReader(qsizetype max_line) : max_line_(max_line) {}

    // Takes one read; the number of lines it finished (those before an overlong one).
    int feed(const QByteArray& bytes);
    bool overlong() const { return overlong_; }
    // Bytes of the unfinished line held; never more than max_line + 1.
    qsizetype pending() const { return input_.size(); }

private:
    qsizetype max_line_;
    QByteArray input_;
    bool overlong_ = false;
};
