/*
 * Shortens text for a Windows-1252 field: ansi_short_text walks its code points, keeps each one
 * that encoding has, puts '?' for any other, and stops after `capacity` of them.
 */
#include "service/core/queues/proxy_queue_object.h"

#include <QList>

namespace {

// Characters that Windows-1252 places at 0x80..0x9F (0x81, 0x8D, 0x8F, 0x90, 0x9D are unused).
bool in_cp1252_upper_block(char32_t c) {
    switch (c) {
    case 0x20AC:
    case 0x201A:
    case 0x0192:
    case 0x201E:
    case 0x2026:
    case 0x2020:
    case 0x2021:
    case 0x02C6:
    case 0x2030:
    case 0x0160:
    case 0x2039:
    case 0x0152:
    case 0x017D:
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
    case 0x2022:
    case 0x2013:
    case 0x2014:
    case 0x02DC:
    case 0x2122:
    case 0x0161:
    case 0x203A:
    case 0x0153:
    case 0x017E:
    case 0x0178:
        return true;
    default:
        return false;
    }
}

bool in_cp1252(char32_t c) {
    // U+0080..U+009F fall through to the upper-block switch, which lists none of them, so they
    // become '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    return in_cp1252_upper_block(c);
}

} // namespace

QString ansi_short_text(const QString& text, int capacity) {
    QString result;
    int taken = 0;
    // Counts code points, not UTF-16 units: an emoji takes one place and yields one '?'. A
    // capacity of 0 or less gives empty text.
    for (uint code : text.toUcs4()) {
        const char32_t c = code;
        if (taken >= capacity)
            break;
        if (in_cp1252(c))
            result.append(QString::fromUcs4(&c, 1));
        else
            result.append(QLatin1Char('?'));
        ++taken;
    }
    return result;
}
