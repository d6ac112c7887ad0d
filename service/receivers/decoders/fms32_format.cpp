/*
 * Reads one FMS32 line into a decoder result. fms32_kommando carries the kind from line to line by
 * matching the first field against the kind words. fms32_telegram pads the fields to fifteen, logs
 * them and builds the FMS, ZVEI or POCSAG telegram of that kind. An exception inside becomes one
 * error line, so such a line yields log lines but no telegram.
 */
#include "service/receivers/decoders/fms32_format.h"

#include <stdexcept>

namespace {

constexpr int FieldCount = 15;

// True when `field` is a non-empty part of `word` (case-sensitive).
bool part_of(const QString& field, const QString& word) {
    // An empty field is contained in every word, so it is excluded here and leaves the kind as it
    // was.
    return !field.isEmpty() && word.contains(field);
}

// The FMS32 program counts the POCSAG function from 1, the sub-address counts from 0: "1" … "4"
// give "0" … "3", anything else the empty text.
QString sub_of_function(const QString& function) {
    // Example: "3" is code 51, and one less gives "2"; "0", "5" or "12" give the empty
    // sub-address.
    if (function.size() == 1 && function.at(0) >= u'1' && function.at(0) <= u'4')
        return QString(QChar(function.at(0).unicode() - 1));
    return QString();
}

} // namespace

TFMS32Kommando fms32_kommando(const QString& first, TFMS32Kommando before) {
    TFMS32Kommando kind = before;
    // The three checks have no else, so when the field is part of several words the last match
    // wins.
    if (part_of(first, QStringLiteral("FMSTlg")))
        kind = FMSTlg;
    if (part_of(first, QStringLiteral("POC")))
        kind = POC;
    if (part_of(first, QStringLiteral("ZVEI")))
        kind = ZVEI;
    return kind;
}

TDecoderResult fms32_telegram(TFMS32Kommando Kommando, const QStringList& Feld, const QDateTime& now) {
    TDecoderResult r;
    try {
        const QStringList f = decoder_fields(Feld, FieldCount);
        r.log << QStringLiteral("fms32:") + f.join(u'|');
        switch (Kommando) {
        case FMSTlg: {
            const QString& kennung = f[0];
            const QString& status = f[5];
            const QString& richtung = f[7];
            const QString& text = f[12];
            r.log << QStringLiteral("fms32:FMSTlg:%1|%2|%3|%4").arg(kennung, status, text, richtung);
            if (richtung == u"0") {
                r.telegram = TFmsTelegram{kennung, status, text, richtung};
            } else if (richtung == u"1") {
                bool ok = false;
                const int value = status.toInt(&ok);
                if (!ok)
                    throw std::runtime_error(
                        QStringLiteral("'%1' is not a valid integer value").arg(status).toStdString());
                // Example: status "10" parses to 10 and is handed on as "A"; "12" gives "C".
                r.telegram = TFmsTelegram{kennung, QString::number(value, 16).toUpper(), text, richtung};
            }
            break;
        }
        case ZVEI:
            r.log << QStringLiteral("fms32:ZVEI:%1|%2|%3").arg(f[0], f[1], f[2]);
            r.telegram = TZveiTelegram{f[0], QStringLiteral("0"), f[1] + u'-' + f[2], asFMS32};
            break;
        case POC: {
            r.log << QStringLiteral("fms32:POC:%1|%2|%3").arg(f[0], f[1], f[2]);
            const QString sub = sub_of_function(f[1]);
            r.log << QStringLiteral("fms32:POC (korrigiert):%1|%2|%3").arg(f[0], sub, f[2]);
            r.telegram = TPocsagTelegram{f[0], sub, f[2], now, asFMS32};
            break;
        }
        }
    } catch (const std::exception& e) {
        // The log lines gathered before the throw are kept, and the telegram, set only after the
        // throwing parse, stays empty.
        r.log << decoder_error_line("fms32_dataevent", &e);
    }
    return r;
}
