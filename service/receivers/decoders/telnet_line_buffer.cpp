/*
 * Splits a connection's bytes into CR-ended lines and keeps the unfinished rest and the after-CR
 * flag between calls, so line ends split over two reads still count.
 */
#include "service/receivers/decoders/telnet_line_buffer.h"

TTelnetBlock TTelnetLineBuffer::feed(const QByteArray& data, TPromptRule prompt) {
    TTelnetBlock block;
    for (const char ch : data) {
        if (m_afterCR) {
            m_afterCR = false;
            if (ch == '\n')
                continue;
        }
        if (ch == '\r') {
            block.lines.append(QString::fromLatin1(m_tail));
            m_tail.clear();
            m_afterCR = true;
            continue;
        }
        m_tail.append(ch);
        if (m_tail.size() > MaxTail) {
            // The whole rest, not just the bytes over the limit, is counted and dropped; the bytes
            // after it start a fresh rest.
            block.droppedBytes += m_tail.size();
            m_tail.clear();
        }
    }
    QString rest = QString::fromLatin1(m_tail);
    if (prompt && !rest.isEmpty() && prompt(rest)) {
        block.lines.append(rest);
        m_tail.clear();
    } else {
        block.tail = rest;
    }
    return block;
}

qsizetype TTelnetLineBuffer::clear() {
    const qsizetype held = m_tail.size();
    m_tail.clear();
    m_afterCR = false;
    return held;
}
