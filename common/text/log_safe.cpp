#include "common/text/log_safe.h"

namespace {

bool needs_escape(char16_t c) {
    return (c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// "\x1B" for a code up to FF, "\u2028" above.
QString escaped(char16_t c) {
    const bool wide = c > 0xFF;
    return (wide ? QStringLiteral("\\u") : QStringLiteral("\\x")) +
           QString::number(c, 16).toUpper().rightJustified(wide ? 4 : 2, QLatin1Char('0'));
}

} // namespace

QString log_safe(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && !needs_escape(text.at(i).unicode()))
        ++i;
    if (i == text.size())
        return text; // the usual case: nothing to write out, no copy
    QString out = text.left(i);
    out.reserve(text.size() + 16);
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (needs_escape(c))
            out += escaped(c);
        else
            out += QChar(c);
    }
    return out;
}
