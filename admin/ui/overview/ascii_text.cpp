/*
 * Case-folds only the ASCII letters A to Z, leaving every other UTF-16 code unit unchanged, and
 * compares texts by their folded code units. Ordering therefore does not depend on the locale, and
 * letters outside A to Z, such as umlauts, compare by their code.
 */
#include "admin/ui/overview/ascii_text.h"

#include <algorithm>

namespace {

char16_t ascii_fold(QChar c) {
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
}

} // namespace

QString ascii_lower(const QString& text) {
    QString lowered = text;
    for (QChar& c : lowered)
        c = QChar(ascii_fold(c));
    return lowered;
}

int ascii_compare_text(const QString& a, const QString& b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = ascii_fold(a[i]);
        const char16_t y = ascii_fold(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
