/*
 * Converts between hexadecimal text and values. hex_digit reads one digit for HexToInt and
 * HexToString, which report bad input through the optional log and fall back to 0 or a partial
 * result. text_to_hex writes the reverse form, and unix_to_datetime turns Unix seconds into a UTC
 * or local date-time.
 */
#include "common/text/hex_text.h"

namespace {

int hex_digit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

QString not_hex(const QString& text) {
    return QStringLiteral("'%1' is not a valid hexadecimal value").arg(text);
}

} // namespace

int HexToInt(const QString& text, const THexTextLog& log) {
    // The value must fit 32 bits; leading zeros do not count against that.
    quint64 value = 0;
    bool ok = !text.isEmpty();
    for (qsizetype i = 0; ok && i < text.size(); ++i) {
        const int digit = hex_digit(text.at(i));
        // A bad digit adds 0 only to keep the arithmetic defined; ok turns false and ends the
        // loop. The 64-bit sum cannot overflow before the 32-bit check stops it: "FFFFFFFF" gives
        // 4294967295 and is accepted, while "100000000" passes the bound at its ninth digit.
        value = value * 16 + quint64(digit < 0 ? 0 : digit);
        ok = digit >= 0 && value <= 0xFFFFFFFFu;
    }
    if (!ok) {
        if (log)
            log(QStringLiteral("!!! HexToInt [%1]").arg(not_hex(text)));
        return 0;
    }
    // Values above 0x7FFFFFFF wrap to negative, so "FFFFFFFF" returns -1.
    return static_cast<int>(static_cast<quint32>(value));
}

QString HexToString(const QString& text, const THexTextLog& log) {
    QString out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int high = hex_digit(text.at(i));
        const int low = hex_digit(text.at(i + 1));
        if (high < 0 || low < 0) {
            if (log)
                log(QStringLiteral("!!! HexToString [%1]").arg(not_hex(text.mid(i, 2))));
            break;
        }
        out += QChar(char16_t(high * 16 + low));
    }
    return out;
}

QDateTime unix_to_datetime(quint32 seconds, bool local) {
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
    return local ? utc.toLocalTime() : utc;
}

QString text_to_hex(const QString& text) {
    QString hex;
    hex.reserve(text.size() * 2);
    for (const QChar c : text)
        hex += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    return hex;
}
