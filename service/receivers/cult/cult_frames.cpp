/*
 * feed() prepends the kept rest, cuts each STX..ETX span into a telegram, and keeps only the
 * unfinished span. Bytes outside any span are discarded.
 */
#include "service/receivers/cult/cult_frames.h"

namespace {
constexpr char STX = '\x02';
constexpr char ETX = '\x03';
} // namespace

TCultFrames TCultFrameCutter::feed(const QByteArray& bytes) {
    TCultFrames out;
    const QByteArray text = tail_ + bytes;
    tail_.clear();
    qsizetype from = 0; // where the STX of the next telegram is looked for
    for (qsizetype etx = text.indexOf(ETX); etx >= 0; etx = text.indexOf(ETX, etx + 1)) {
        const qsizetype stx = text.indexOf(STX, from);
        // In "x\x03\x02ab\x03" the first ETX comes before any STX and is skipped; the search keeps
        // its start, so the second ETX closes "ab".
        if (stx < 0 || stx > etx)
            continue;
        out.telegrams << QString::fromLatin1(text.constData() + stx + 1, etx - stx - 1);
        from = etx + 1;
    }
    const qsizetype open = text.indexOf(STX, from);
    if (open >= 0) {
        // A rest that is too long is dropped whole, and its size is reported.
        if (text.size() - open > MaxTail)
            out.droppedBytes = text.size() - open;
        else
            tail_ = text.mid(open);
    }
    return out;
}
