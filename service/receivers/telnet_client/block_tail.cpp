/*
 * Cuts the received stream at line ends. The part after the last line end, or a whole block
 * without one, waits in tail_ and is prepended to the next feed.
 */
#include "service/receivers/telnet_client/block_tail.h"

namespace {

bool is_line_end(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

TBlockTail::Result TBlockTail::feed(QByteArrayView bytes) {
    Result result;
    // Only when nothing waits: an LF right after a block that ended in CR is the rest of a CRLF.
    // "A\r" then "\nB" passes "A\r" and keeps "B".
    if (after_cr_ && tail_.isEmpty() && !bytes.isEmpty() && bytes.front() == '\n')
        bytes = bytes.sliced(1);
    after_cr_ = false;
    if (bytes.isEmpty())
        return result;
    tail_.append(bytes);
    qsizetype end = tail_.size(); // the length that goes on
    if (!is_line_end(tail_.back())) {
        if (mode_ == Mode::WholeBlocks) {
            end = 0;
        } else {
            end = 0;
            for (qsizetype i = tail_.size() - 1; i >= 0; --i)
                if (is_line_end(tail_.at(i))) {
                    end = i + 1;
                    break;
                }
        }
    }
    if (end > 0) {
        result.complete = tail_.left(end);
        tail_.remove(0, end);
        // A CR is remembered only when it ends what was passed on and nothing is left waiting.
        after_cr_ = tail_.isEmpty() && result.complete.back() == '\r';
    }
    // Only the waiting part counts against the limit. An over-long tail is dropped whole, and
    // reading resumes with the next block.
    if (tail_.size() > limit_) {
        result.dropped = tail_.size();
        tail_.clear();
    }
    return result;
}
