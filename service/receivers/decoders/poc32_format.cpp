#include "service/receivers/decoders/poc32_format.h"

#include <cstdlib>
#include <stdexcept>

namespace {

constexpr int FieldCount = 7;

// "dd.mm.yyyy hh:nn:ss": exactly 19 characters with the separators in their places.
bool time_shape(const QString& t) {
    return t.size() == 19 && t.at(2) == u'.' && t.at(5) == u'.' && t.at(10) == u' ' && t.at(13) == u':' &&
           t.at(16) == u':';
}

} // namespace

TDecoderResult poc32_telegram(const QStringList& Feld, const QDateTime& now, int ttl, int debug_level) {
    TDecoderResult r;
    try {
        const QStringList f = decoder_fields(Feld, FieldCount);
        if (debug_level > 1)
            r.log << QStringLiteral("poc32: ") + f.join(u'|');
        const QString& zeit = f[0];
        const QString& ric = f[3];
        const QString sub = f[5].left(1);
        // A telegram that is dropped leaves one line, so that a decoder whose clock is wrong is
        // noticed; a line that carries no RIC is no telegram.
        if (!time_shape(zeit)) {
            if (!ric.trimmed().isEmpty())
                r.log << QStringLiteral("!! poc32: Zeit [%1] ungültig, Telegramm verworfen [%2|%3]")
                             .arg(zeit, ric, sub);
            return r;
        }
        const QDateTime uhrzeit = QDateTime::fromString(zeit, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        if (!uhrzeit.isValid())
            throw std::runtime_error(
                QStringLiteral("'%1' is not a valid date and time").arg(zeit).toStdString());
        const qint64 age = std::abs(uhrzeit.secsTo(now));
        if (age > ttl) {
            r.log << QStringLiteral(
                         "!! poc32: Zeit [%1] weicht %2 s ab (ttl %3 s), Telegramm verworfen [%4|%5]")
                         .arg(zeit, QString::number(age), QString::number(ttl), ric, sub);
            return r;
        }
        r.telegram = TPocsagTelegram{ric, sub, f[6], uhrzeit, asPOC32};
    } catch (const std::exception& e) {
        r.log << decoder_error_line("poc32_dataevent", &e);
    }
    return r;
}

bool poc32_prompt(const QString& line) {
    return line.contains(QLatin1String("Password:"));
}
