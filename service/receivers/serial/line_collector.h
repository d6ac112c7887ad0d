#pragma once
// Cuts the bytes of a serial port or socket into CR LF lines. Each line keeps its CR LF; an
// unfinished tail is kept across reads until its line end arrives. The tail is bounded: when it
// grows beyond the limit without a line end it is dropped (the caller logs it), so no peer can
// make the buffer grow without end. A CR at the end of one read and the LF at the start of the
// next make one line end.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class TLineCollector {
public:
    static constexpr qsizetype kDefaultLimit = 64 * 1024;

    explicit TLineCollector(qsizetype limit = kDefaultLimit) : limit_(limit) {}

    struct Result {
        QList<QByteArray> lines; // complete lines, in order, each with its CR LF
        qsizetype dropped = 0;   // bytes of an over-long tail thrown away
    };
    Result feed(QByteArrayView bytes);

    // The unfinished tail handed on as a line (an answered prompt ends its line); empty when none.
    QByteArray take_tail();
    const QByteArray& tail() const { return buffer_; }
    void clear() { buffer_.clear(); }

private:
    qsizetype limit_;
    QByteArray buffer_;
};
