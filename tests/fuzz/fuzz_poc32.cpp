// Fuzz entry for the POC32 line format: TAB-separated lines, CR-ended, as the POC32 client reads
// them. The clock stands at 01.02.2024 10:11:30 with a ttl of 30 s, so that lines of the seed
// corpus are taken as telegrams and their neighbours as too old.

#include "service/receivers/decoders/poc32_format.h"
#include "tests/fuzz/decoder_fuzz_lines.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using decoder_fuzz::check;
    const QDateTime now(QDate(2024, 2, 1), QTime(10, 11, 30));
    for (const QStringList& fields : decoder_fuzz::lines_of(data, size, u'\t')) {
        const TDecoderResult r = poc32_telegram(fields, now, 30, 2);
        check(!r.log.isEmpty() && r.log.first().startsWith(QStringLiteral("poc32: ")), "fields logged first");
        if (const auto* t = std::get_if<TPocsagTelegram>(&r.telegram)) {
            check(r.log.size() == 1, "a telegram leaves no other line");
            check(t->uhrzeit.isValid() && std::abs(t->uhrzeit.secsTo(now)) <= 30, "time within the ttl");
            check(t->sub.size() <= 1 && t->requestapp == asPOC32, "sub-address of one character");
        } else {
            check(r.log.size() <= 2, "a rejection leaves at most one line");
        }
    }
    return 0;
}
