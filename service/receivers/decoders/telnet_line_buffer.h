#pragma once
// Cuts the data of a decoder connection into lines. A line ends at CR; an LF directly after the CR,
// also at the start of the next read, is skipped; a lone LF stays in the line. Bytes are read as one
// character each (Latin-1). The unfinished rest is kept until its CR arrives, so a line split over
// two reads is one line; a rest that grows beyond 64 KiB without a CR is dropped.
//
// A prompt has no line end of its own: with a prompt rule, a rest at the end of a read that the rule
// recognises ends its line there. It is handed on as the last line of the read and the next bytes
// start a new line, so what the decoder sends after the login is never glued to the prompt; a CR LF
// that does follow the prompt later is one empty line.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether the unfinished rest at the end of a read is a prompt.
using TPromptRule = bool (*)(const QString& rest);

struct TTelnetBlock {
    QStringList lines;          // complete lines, in order (a recognised prompt last)
    QString tail;               // the unfinished rest after the last CR
    qsizetype droppedBytes = 0; // size of a rest dropped as too long, 0 normally
};

class TTelnetLineBuffer {
public:
    static constexpr qsizetype MaxTail = 64 * 1024;

    TTelnetBlock feed(const QByteArray& data, TPromptRule prompt = nullptr);
    // Forgets the unfinished rest (connection closed); returns how many bytes it held.
    qsizetype clear();
    qsizetype pending() const { return m_tail.size(); }

private:
    QByteArray m_tail;
    bool m_afterCR = false;
};
