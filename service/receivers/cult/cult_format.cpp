/*
 * Splits a telegram on "|" and picks the telegram type by field 1 and, for TET, by field 3.
 * Missing fields are reached through field(), which throws; the catch turns that into the error
 * line with no telegram.
 */
#include "service/receivers/cult/cult_format.h"

#include "service/receivers/decoders/decoder_format.h"

#include <stdexcept>

TRadioResult cult_dataevent(const QString& data, int debug_level, const TRadioStatusRules& rules) {
    TRadioResult r;
    const QStringList fields = data.split(u'|');
    // A field the telegram lacks ends the telegram with the event's failure line.
    const auto field = [&fields](qsizetype i) -> const QString& {
        if (i >= fields.size())
            throw std::out_of_range(
                QStringLiteral("Feld %1 fehlt, %2 Felder").arg(i).arg(fields.size()).toStdString());
        return fields.at(i);
    };
    try {
        if (debug_level > 1)
            r.log << QStringLiteral("CULT: cult_dataevent Parameter:[%1] [%2]").arg(fields.size()).arg(data);
        // Fields 0 to 3 always exist past this check, so only TET Status and SDS can throw.
        if (fields.size() <= 3)
            return r;
        const QString& kind = fields.at(1);
        if (kind == u"T") {
            r.telegram = TZveiTelegram{field(3), QStringLiteral("0"), QString(), asCULT};
        } else if (kind == u"F") {
            // An F telegram whose status the rules reject yields no telegram and no log line.
            if (rules.fms_status_passes(field(3)))
                r.telegram = TFmsTelegram{field(2), field(3), QString(), QStringLiteral("0")};
        } else if (kind == u"TET") {
            const QString& what = field(3);
            if (what == u"ITSI") {
                if (debug_level > 1)
                    r.log << QStringLiteral("CULT: ITSI ignoriere");
            } else if (what == u"OPTA") {
                if (debug_level > 1)
                    r.log << QStringLiteral("CULT: OPTA ignoriere");
            } else if (what == u"Status") {
                r.log << QStringLiteral("CULT: Status");
                // Field 6 is read before field 5, so a Status telegram of 6 fields fails with
                // "Feld 6 fehlt, 6 Felder".
                const QString& value = field(6);
                const QString& issi = field(5);
                const QString status = rules.tetrastatus2FMSstatus(value);
                // Only a mapped status of exactly one character becomes a telegram; anything else
                // is logged with its value.
                if (status.size() == 1)
                    r.telegram = TFmsIssiTelegram{issi, status};
                else
                    r.log << QStringLiteral("CULT: ungültiger Status [%1]").arg(status);
            } else if (what == u"SDS") {
                r.log << QStringLiteral("CULT: SDS");
                r.telegram = TSdsTelegram{QStringLiteral("20"),
                                          QString(),
                                          field(4),
                                          QString(),
                                          field(5),
                                          QString(),
                                          field(6),
                                          asCULT};
            }
        }
    } catch (const std::exception& e) {
        // A throw always leaves the result without a telegram.
        r.telegram = std::monostate{};
        r.log << decoder_error_line("cult_dataevent", &e);
    }
    return r;
}
