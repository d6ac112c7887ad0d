/*
 * Maps a POCSAG sub-address between its letter and digit spellings; only ASCII letters are
 * matched, in either case.
 */
#include "service/core/alarms/pocsag_sub.h"

namespace {

char16_t ascii_lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// The letter "a" to "d" of a one-character sub-address, in lower case; 0 for any other.
char16_t sub_letter(const QString& sub) {
    if (sub.size() != 1)
        return 0;
    const char16_t c = ascii_lower(sub.at(0).unicode());
    return c >= u'a' && c <= u'd' ? c : 0;
}

} // namespace

QString pocsag_sub_key(const QString& sub) {
    // Example: "C" or "c" gives "2"; "0", "ab" and "" come back unchanged.
    if (const char16_t c = sub_letter(sub))
        return QString(QChar(u'0' + (c - u'a')));
    return sub;
}

QString pocsag_sub_other_spelling(const QString& sub) {
    if (const char16_t c = sub_letter(sub))
        return QString(QChar(u'0' + (c - u'a')));
    // "0" to "3" turn into the lower-case letters "a" to "d"; for example, "2" gives "c".
    if (sub.size() == 1 && sub.at(0) >= u'0' && sub.at(0) <= u'3')
        return QString(QChar(u'a' + (sub.at(0).unicode() - u'0')));
    return sub;
}
