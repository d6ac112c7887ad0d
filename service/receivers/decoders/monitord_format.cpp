#include "service/receivers/decoders/monitord_format.h"

#include "common/text/hex_text.h"

#include <stdexcept>

namespace {
constexpr int FieldCount = 9;
} // namespace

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
            uhrzeit = unix_to_datetime(seconds, true);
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
                r.telegram = TFmsTelegram{f[3], f[4], HexToString(f[8], log), richtung};
        } else if (kind == u"320") {
            QString text = HexToString(f[5], log);
            text.remove(QStringLiteral("unklare Ausloesung"));
            r.telegram = TPocsagTelegram{f[3], f[4], text, uhrzeit, asMONITORD};
        }
    } catch (const std::exception& e) {
        r.log << decoder_error_line("monitord_dataevent", &e);
    }
    return r;
}
