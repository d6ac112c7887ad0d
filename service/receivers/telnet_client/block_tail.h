#pragma once
// Keeps the unfinished tail of received blocks until its line end arrives (bounded, 64 KiB), so a
// record or line split over two reads is handled once, whole. A line end is CR or LF; an LF that
// follows a CR at the end of the previous block belongs to that line end and is taken out.
//
// Whole blocks (networked pagers): a block that does not end with a line end waits, whole, for
// the next one. Lines (LARDIS): the block up to its last line end goes on, the rest waits.
// A block that ends with a line end goes on as it came.

#include <QByteArray>
#include <QByteArrayView>

class TBlockTail {
public:
    static constexpr qsizetype kLimit = 64 * 1024;
    enum class Mode { WholeBlocks, Lines };

    explicit TBlockTail(Mode mode, qsizetype limit = kLimit) : mode_(mode), limit_(limit) {}

    struct Result {
        QByteArray complete;   // what goes on now (empty: nothing)
        qsizetype dropped = 0; // bytes of an over-long tail thrown away
    };
    Result feed(QByteArrayView bytes);
    void clear() {
        tail_.clear();
        after_cr_ = false;
    }

private:
    Mode mode_;
    qsizetype limit_;
    QByteArray tail_;
    bool after_cr_ = false;
};
