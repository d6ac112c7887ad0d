#pragma once
// Cuts the data of a decoder connection into lines. A line ends at CR; an LF directly after the CR,
// also at the start of the next read, is skipped; a lone LF stays in the line. Bytes are read as one
// character each (Latin-1). The unfinished rest is kept until its CR arrives, so a line split over
// two reads is one line; a rest that grows beyond 64 KiB without a CR is dropped.

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TTelnetBlock {
    QStringList lines;               // complete lines, in order
    QString tail;                    // the unfinished rest after the last CR
    bool firstLineContinued = false; // lines[0] (or, without lines, the rest) began in an earlier read
    qsizetype droppedBytes = 0;      // size of a rest dropped as too long, 0 normally
};

class TTelnetLineBuffer {
public:
    static constexpr qsizetype MaxTail = 64 * 1024;

    TTelnetBlock feed(const QByteArray& data);
    // Forgets the unfinished rest (connection closed); returns how many bytes it held.
    qsizetype clear();
    qsizetype pending() const { return m_tail.size(); }

private:
    QByteArray m_tail;
    bool m_afterCR = false;
};
