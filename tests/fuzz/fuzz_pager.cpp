// Fuzz entry for the bytes of the pager receivers and the LARDIS clients: the serial line assembly,
// the networked record shapes behind their block tail, and the LARDIS lines behind theirs cut
// into fields. The reads are split where the fuzzer chooses, with a small limit so that short
// inputs reach it.
//
// Input layout: one byte for the limit (1 to 256), then the reads (fuzz_reads.h).

#include "common/text/delimited_text.h"
#include "common/text/delphi_text.h"
#include "service/receivers/melder/melder_lines.h"
#include "service/receivers/melderip/melderip_format.h"
#include "service/receivers/telnet_client/block_tail.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_reads.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::check;
    if (size == 0)
        return 0;
    const qsizetype limit = data[0] + 1;
    TMelderLineAssembler serial(limit);
    TBlockTail pager(TBlockTail::Mode::WholeBlocks, limit);
    TBlockTail lardis(TBlockTail::Mode::Lines, limit);
    for (const fuzz::Read& read : fuzz::reads_of(data + 1, size - 1)) {
        for (int t = 0; t < read.times; ++t) {
            for (const auto& line : serial.feed(read.bytes).lines) {
                check(line.text.size() <= limit, "a serial line stays within the limit");
                check(line.delivered == melder_line_has_text(line.text), "delivered lines hold text");
                for (const QChar c : line.text)
                    check(c.unicode() >= 32 || c.unicode() == 0, "no control character but NUL");
            }
            const auto block = pager.feed(read.bytes);
            if (!block.complete.isEmpty()) {
                const QString last(QLatin1Char(block.complete.back()));
                check(last == u"\r" || last == u"\n", "a pager block goes on at its line end");
                const TMelderIPResult r = melderip_record(QString::fromLatin1(block.complete), 6);
                if (r.record)
                    check(r.record->info.size() <= 9 || r.record->info.indexOf(u'\n') < 0,
                          "a record's info is short or comes from a whole line");
            }
            const auto lines = lardis.feed(read.bytes);
            for (const QString& line : delphi_lines(QString::fromLatin1(lines.complete))) {
                check(!line.contains(u'\r') && !line.contains(u'\n'), "a LARDIS line holds no line end");
                split_delimited_text(line, u',');
            }
        }
    }
    return 0;
}
