// Fuzz entry for the FMS32 line format: TAB-separated lines, CR-ended, whose first field names the
// kind; a line whose first field names none keeps the kind of the line before, as in the client.

#include "service/receivers/decoders/fms32_format.h"
#include "tests/fuzz/decoder_fuzz_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using decoder_fuzz::check;
    const QDateTime now(QDate(2024, 2, 1), QTime(10, 11, 30));
    TFMS32Kommando kind = FMSTlg;
    for (const QStringList& fields : decoder_fuzz::lines_of(data, size, u'\t')) {
        if (fields.isEmpty())
            continue;
        kind = fms32_kommando(fields.first(), kind);
        const TDecoderResult r = fms32_telegram(kind, fields.size() == 1 ? fields : fields.mid(1), now);
        check(r.log.size() >= 2 && r.log.first().startsWith(QStringLiteral("fms32:")),
              "fields and kind logged");
        if (const auto* t = std::get_if<TFmsTelegram>(&r.telegram)) {
            check(kind == FMSTlg && (t->richtung == u"0" || t->richtung == u"1"),
                  "FMS only in two directions");
        } else if (const auto* p = std::get_if<TPocsagTelegram>(&r.telegram)) {
            check(kind == POC && p->sub.size() <= 1 && p->uhrzeit == now,
                  "POC with the corrected sub-address");
        } else if (std::holds_alternative<TZveiTelegram>(r.telegram)) {
            check(kind == ZVEI, "ZVEI from a ZVEI line");
        }
    }
    return 0;
}
