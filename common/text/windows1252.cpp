/*
 * Converts between Windows-1252 bytes and text through one table for the bytes 0x80 to 0x9F; every
 * other byte takes the character of the same code. Encoding looks characters up in that table and
 * falls back to '?'.
 */
#include "common/text/windows1252.h"

#include <array>

namespace {

// Characters of the bytes 0x80 to 0x9F; the open places hold their C1 control.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char encode_char(char16_t c) {
    // Codes below 0x80 and from 0xA0 to 0xFF map to the same byte. Codes 0x80 to 0x9F go through
    // the table, which holds them only at the five open places: U+0081 is found at index 1 and
    // gives byte 0x81, while U+0080 gives '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

QString windows1252_decode(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = QChar(u >= 0x80 && u < 0xA0 ? kHigh[u - 0x80] : char16_t(u));
    }
    return text;
}

QByteArray windows1252_encode(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A character outside the basic plane (a surrogate pair) is one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes.append(encode_char(c.unicode()));
    }
    return bytes;
}
