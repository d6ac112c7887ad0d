/*
 * Collects a connection's bytes and cuts them at LF; once a line exceeds max_line, everything is
 * dropped and stays dropped.
 */
#include "service/host/consoles/line_buffer.h"

void TLineBuffer::append(const QByteArray& bytes) {
    if (overflow_)
        return;
    data_.append(bytes);
}

std::optional<QByteArray> TLineBuffer::take_line() {
    if (overflow_)
        return std::nullopt;
    const qsizetype lf = data_.indexOf('\n');
    if (lf < 0) {
        // With max_line 10, a tail of 12 bytes overflows, while 11 may still be 10 bytes plus the
        // CR.
        if (data_.size() > max_line_ + 1) { // one byte more may still be the CR of the end
            overflow_ = true;
            data_.clear();
        }
        return std::nullopt;
    }
    QByteArray line = data_.left(lf);
    data_.remove(0, lf + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.size() > max_line_) {
        overflow_ = true;
        data_.clear();
        return std::nullopt;
    }
    return line;
}
