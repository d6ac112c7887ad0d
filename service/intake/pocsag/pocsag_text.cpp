/*
 * Copies the [pocsag] switches from the settings into a flag set, removes or replaces decoder
 * markers in a telegram text according to those flags, and fills short RICs on the left with
 * zeros; apart from the optional log callback, neither function touches any outside state.
 */
#include "service/intake/pocsag/pocsag_text.h"

#include "service/core/settings/service_settings.h"

TPocsagCleanFlags TPocsagCleanFlags::from(const TServiceSettings& s) {
    TPocsagCleanFlags f;
    f.null_delete = s.pocsag.null_delete;
    f.ack_delete = s.pocsag.ack_delete;
    f.eot_delete = s.pocsag.eot_delete;
    f.crlf_delete = s.pocsag.crlf_delete;
    f.crlf_replace = s.pocsag.crlf_replace;
    f.proz3c_replace = s.pocsag.proz3c_replace;
    f.proz3e_replace = s.pocsag.proz3e_replace;
    return f;
}

QString pocsag_clean_text(const QString& text, const TPocsagCleanFlags& flags) {
    QString t = text;
    const auto remove_all = [&t](std::initializer_list<const char*> markers) {
        for (const char* m : markers)
            t.remove(QLatin1String(m), Qt::CaseSensitive);
    };
    if (flags.null_delete)
        remove_all({"<NUL>", "[NULL]", "[NUL]"});
    if (flags.ack_delete)
        remove_all({"<ACK>", "[ACK]"});
    if (flags.eot_delete)
        remove_all({"<EOT>", "[EOT]"});
    // With both crlf_delete and crlf_replace set, the delete step runs first and leaves no marker
    // to replace, so the line breaks are dropped instead of becoming CR LF.
    if (flags.crlf_delete)
        remove_all({"[CR][LF]", "<CR><LF>"});
    if (flags.crlf_replace) {
        t.replace(QLatin1String("[CR][LF]"), QLatin1String("\r\n"), Qt::CaseSensitive);
        t.replace(QLatin1String("<CR><LF>"), QLatin1String("\r\n"), Qt::CaseSensitive);
    }
    if (flags.proz3c_replace)
        t.replace(QLatin1String("%3c"), QLatin1String("<"), Qt::CaseSensitive);
    if (flags.proz3e_replace)
        t.replace(QLatin1String("%3e"), QLatin1String(">"), Qt::CaseSensitive);
    return t;
}

QString pocsag_fill_ric(const QString& ric, const std::function<void(const QString&)>& log) {
    constexpr qsizetype ric_length = 7;
    if (ric.size() >= ric_length)
        return ric;
    // Example: "12345" has five characters and becomes "0012345"; the empty RIC comes back empty
    // but still logs the length 0.
    const QString filled = ric.isEmpty() ? ric : ric.rightJustified(ric_length, QLatin1Char('0'));
    if (log) {
        log(QStringLiteral("RIC-Länge:[%1]").arg(ric.size()));
        log(QStringLiteral("korrigierte RIC:[%1]").arg(filled));
    }
    return filled;
}
