// Fuzz entry for the lines that proxy clients send: the reads split where the fuzzer chooses, with
// a small limit so that short inputs reach it.
//
// Input layout: one byte for the limit (1 to 256), then the reads (fuzz_reads.h).

#include "service/receivers/proxy/proxy_line_reader.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_reads.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::check;
    if (size == 0)
        return 0;
    const qsizetype limit = data[0] + 1;
    TProxyLineReader reader(limit);
    QByteArray stream;
    int lines = 0;
    for (const fuzz::Read& read : fuzz::reads_of(data + 1, size - 1)) {
        for (int t = 0; t < read.times; ++t) {
            stream += read.bytes;
            lines += reader.feed(read.bytes);
            check(reader.pending() <= limit + 1, "the unfinished line stays within the limit");
            check(!reader.overlong() || reader.pending() == 0, "nothing is held once overlong");
        }
    }
    // The same count from the whole stream, byte by byte: the lines before the first overlong one.
    int expected = 0;
    bool overlong = false;
    QByteArray line;
    const auto too_long = [&] { return line.size() - (line.endsWith('\r') ? 1 : 0) > limit; };
    for (const char ch : stream) {
        if (ch == '\n') {
            ++expected;
            line.clear();
            continue;
        }
        line += ch;
        if ((overlong = too_long()))
            break;
    }
    check(overlong == reader.overlong(), "an overlong line is found however the reads are split");
    check(lines == expected, "every finished line is counted once");
    return 0;
}
