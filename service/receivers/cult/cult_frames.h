#pragma once
// Cuts the telegrams of a telegram-server connection out of the received bytes. A telegram stands
// between STX (0x02) and ETX (0x03); each ETX closes the telegram that begins at the first STX
// after the previous telegram (a further STX inside stays part of the text), and an ETX without
// such an STX is skipped. Bytes are read as one character each (Latin-1).
//
// A telegram whose ETX has not arrived yet is kept, from its STX, for the next read, so that a
// telegram split over two reads is one telegram. A kept rest that grows beyond 64 KiB without an
// ETX is dropped; the caller logs it.

#include <QByteArray>
#include <QStringList>

struct TCultFrames {
    QStringList telegrams;      // in their order
    qsizetype droppedBytes = 0; // size of an unfinished telegram dropped as too long
};

class TCultFrameCutter {
public:
    static constexpr qsizetype MaxTail = 64 * 1024;

    TCultFrames feed(const QByteArray& bytes);
    // The bytes of the unfinished telegram, its STX included.
    qsizetype pending() const { return tail_.size(); }

private:
    QByteArray tail_;
};
