/*
 * Turns received serial bytes into pager lines. The assembler keeps a partial line between feed
 * calls, and each LF adds that line, decoded as Windows-1252, to the result.
 */
#include "service/receivers/melder/melder_lines.h"

#include "common/text/windows1252.h"

bool melder_line_has_text(const QString& line) {
    for (const QChar c : line)
        if (c != u' ' && c.unicode() != 0)
            return true;
    return false;
}

TMelderLineAssembler::Result TMelderLineAssembler::feed(QByteArrayView bytes) {
    Result result;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 10) {
            // The LF that ends a dropped line adds nothing to the result and only ends the skip.
            if (!skipping_) {
                QString text = windows1252_decode(buffer_);
                const bool delivered = melder_line_has_text(text);
                result.lines.append({std::move(text), delivered});
            }
            buffer_.clear();
            skipping_ = false;
            continue;
        }
        if ((b < 32 && b != 0) || skipping_)
            continue;
        // The size is tested before the byte is appended, so a line of exactly limit_ bytes is
        // kept and its next byte drops it.
        if (buffer_.size() >= limit_) {
            buffer_.clear();
            skipping_ = true;
            ++result.dropped_lines;
            continue;
        }
        buffer_.append(ch);
    }
    return result;
}
