// Fuzz entry for the bytes of a TETRA radio: the serial line collector, the radio's line reading
// (Windows-1252, command and parameters) and the SDS decoder for each header and its data line.
//
// Input layout: byte 0 gives the size of the reads (1 to 64) the rest is cut into, as a serial
// port would hand it on; the rest is the radio's byte stream.

#include "common/text/windows1252.h"
#include "service/receivers/sds/sds_decode.h"
#include "service/receivers/serial/line_collector.h"
#include "service/receivers/tetra/tetra_line.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const qsizetype read_size = 1 + data[0] % 64;
    const QByteArrayView stream(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));

    TSDS_Decode decoder;
    decoder.Fdebuglevel = 99;
    decoder.Fini_tetra_status_fzg.fill(true);
    decoder.setLoggingData([](const QString&) {});
    decoder.setReceivedData([](const QString&, const QString&, const QString&, const QString&, const QString&,
                               const QString&, const QString&) {});

    constexpr qsizetype kLimit = 256;
    TLineCollector collector(kLimit);
    QString header;
    bool awaiting_data = false;
    qsizetype line_bytes = 0;
    for (qsizetype at = 0; at < stream.size(); at += read_size) {
        const auto result = collector.feed(stream.sliced(at, std::min(read_size, stream.size() - at)));
        fuzz::check(collector.tail().size() <= kLimit, "the tail stays within its limit");
        for (const QByteArray& line : result.lines) {
            fuzz::check(line.endsWith("\r\n"), "a line ends with CR LF");
            fuzz::check(line.indexOf("\r\n") == line.size() - 2, "a line holds one line end");
            line_bytes += line.size();
            fuzz::check(windows1252_encode(windows1252_decode(line)) == line, "the code page reads back");
            const TTetraLine split = tetra_split_line(line);
            if (awaiting_data) {
                decoder.set_input_data(header, split.parameters);
                awaiting_data = false;
            } else if (split.command == QStringLiteral("+CTSDSR")) {
                header = split.parameters;
                awaiting_data = true;
            }
        }
        line_bytes += result.dropped;
    }
    fuzz::check(line_bytes + collector.tail().size() == stream.size(),
                "every byte is a line, dropped or the tail");
    return 0;
}
