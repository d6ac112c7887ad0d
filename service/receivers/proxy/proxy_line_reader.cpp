#include "service/receivers/proxy/proxy_line_reader.h"

int TProxyLineReader::feed(const QByteArray& bytes) {
    if (overlong_)
        return 0;
    int lines = 0;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', from);
        const qsizetype stop = end < 0 ? bytes.size() : end;
        input_.append(bytes.constData() + from, stop - from);
        // The limit counts without the CR of the line end, which may still be followed by its LF.
        const bool cr = input_.endsWith('\r');
        if (input_.size() - (cr ? 1 : 0) > max_line_) {
            overlong_ = true;
            input_.clear();
            return lines;
        }
        if (end < 0)
            break;
        input_.clear();
        ++lines;
        from = end + 1;
    }
    return lines;
}
