#include "service/receivers/serial/line_collector.h"

TLineCollector::Result TLineCollector::feed(QByteArrayView bytes) {
    Result result;
    // A CR kept at the end of the tail may meet its LF at the start of these bytes.
    qsizetype search = buffer_.isEmpty() ? 0 : buffer_.size() - 1;
    buffer_.append(bytes);
    qsizetype start = 0;
    for (qsizetype end; (end = buffer_.indexOf("\r\n", search)) >= 0;) {
        result.lines.append(buffer_.sliced(start, end + 2 - start));
        start = search = end + 2;
    }
    buffer_.remove(0, start);
    if (buffer_.size() > limit_) {
        result.dropped = buffer_.size();
        buffer_.clear();
    }
    return result;
}

QByteArray TLineCollector::take_tail() {
    QByteArray tail;
    tail.swap(buffer_);
    return tail;
}
