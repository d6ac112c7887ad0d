// Fuzz entry for the monitord line format: ":"-separated lines, CR-ended, with Unix times and
// texts in hexadecimal.

#include "service/receivers/decoders/monitord_format.h"
#include "tests/fuzz/decoder_fuzz_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using decoder_fuzz::check;
    // Every line, cut at ':' into fields, is decoded on its own, and the result's log must open
    // with a monitord line, whatever the outcome.
    for (const QStringList& fields : decoder_fuzz::lines_of(data, size, u':')) {
        const TDecoderResult r = monitord_telegram(fields);
        check(!r.log.isEmpty() && r.log.first().startsWith(QStringLiteral("monitord: ")),
              "fields logged first");
        const QString kind = fields.value(0);
        // The telegram type must agree with the first field: 300 for ZVEI, 310 for FMS, 320 for
        // POCSAG; any other outcome, such as no telegram, goes unchecked.
        if (std::holds_alternative<TZveiTelegram>(r.telegram))
            check(kind == u"300", "ZVEI from 300");
        else if (std::holds_alternative<TFmsTelegram>(r.telegram))
            check(kind == u"310", "FMS from 310");
        else if (std::holds_alternative<TPocsagTelegram>(r.telegram))
            check(kind == u"320", "POCSAG from 320");
    }
    return 0;
}
