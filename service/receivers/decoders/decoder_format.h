#pragma once
// What the format of one decoder line yields: the lines for the service log, in order, and the
// telegram the line carries, if any. A line that is no telegram (dropped, malformed, of a kind
// that is not used) yields no telegram; its log lines say why.

#include "service/core/telegrams/fms_telegram.h"
#include "service/core/telegrams/pocsag_telegram.h"
#include "service/core/telegrams/zvei_telegram.h"

#include <QStringList>
#include <exception>
#include <variant>

using TDecoderTelegram = std::variant<std::monostate, TPocsagTelegram, TZveiTelegram, TFmsTelegram>;

struct TDecoderResult {
    QStringList log;
    TDecoderTelegram telegram;

    bool hasTelegram() const { return !std::holds_alternative<std::monostate>(telegram); }
};

// The fields of one line, padded with empty ones (or cut) to `count`.
inline QStringList decoder_fields(const QStringList& fields, int count) {
    QStringList f = fields.mid(0, count);
    while (f.size() < count)
        f.append(QString());
    return f;
}

// The line a data event writes when it fails: "!!! Error <event>: [<reason>]".
inline QString decoder_error_line(const char* event, const std::exception* e) {
    return QStringLiteral("!!! Error %1: [%2]")
        .arg(QLatin1String(event),
             e ? QString::fromLocal8Bit(e->what()) : QStringLiteral("unbekannter Fehler"));
}
