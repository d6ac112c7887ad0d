#include "service/receivers/decoders/monitord_format.h"

#include <stdexcept>

namespace {

constexpr int FieldCount = 9;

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

} // namespace

namespace monitord {

QString HexToString(const QString& text, const std::function<void(const QString&)>& log) {
    QString out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int high = hex_digit(text.at(i));
        const int low = hex_digit(text.at(i + 1));
        if (high < 0 || low < 0) {
            if (log)
                log(QStringLiteral("!!! HexToString ['%1' is not a valid hexadecimal value]")
                        .arg(text.mid(i, 2)));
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

} // namespace monitord

TDecoderResult monitord_telegram(const QStringList& Feld) {
    TDecoderResult r;
    try {
        const QStringList f = decoder_fields(Feld, FieldCount);
        r.log << QStringLiteral("monitord: ") + f.join(u'|');
        const auto log = [&r](const QString& line) { r.log << line; };
        QDateTime uhrzeit; // only the POCSAG telegram's time; none without a time stamp
        if (!f[1].isEmpty()) {
            bool ok = false;
            const quint32 seconds = f[1].toUInt(&ok);
            if (!ok)
                throw std::runtime_error(
                    QStringLiteral("'%1' is not a valid integer value").arg(f[1]).toStdString());
            uhrzeit = monitord::unix_to_datetime(seconds, true);
        }
        const QString& kind = f[0];
        if (kind == u"300") {
            r.telegram = TZveiTelegram{f[3], f[4], f[2], asMONITORD};
        } else if (kind == u"310") {
            const QString& richtung = f[6];
            // A status from a vehicle reaches the intake only when it passes the status filter,
            // that is when it is one decimal digit, whose hexadecimal value is the digit itself.
            if (richtung == u"0")
                r.telegram = TFmsTelegram{f[3], f[4], QString(), richtung};
            else if (richtung == u"1")
                r.telegram = TFmsTelegram{f[3], f[4], monitord::HexToString(f[8], log), richtung};
        } else if (kind == u"320") {
            QString text = monitord::HexToString(f[5], log);
            text.remove(QStringLiteral("unklare Ausloesung"));
            r.telegram = TPocsagTelegram{f[3], f[4], text, uhrzeit, asMONITORD};
        }
    } catch (const std::exception& e) {
        r.log << decoder_error_line("monitord_dataevent", &e);
    }
    return r;
}
