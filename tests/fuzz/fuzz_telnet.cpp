// Fuzz entry for the byte handling of the decoder clients without the network: the telnet option
// filter, then the line cutter, with and without the POC32 prompt rule, the reads split where the
// fuzzer chooses.
//
// Input layout: one byte of flags (bit 0: the POC32 prompt rule), then the reads (fuzz_reads.h).

#include "service/receivers/decoders/poc32_format.h"
#include "service/receivers/decoders/telnet_line_buffer.h"
#include "service/receivers/telnet_client/telnet_option_filter.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_reads.h"

namespace {

constexpr unsigned char IAC = 255, DONT = 254, WONT = 252;

// Every refusal is IAC DONT or IAC WONT and one option byte.
bool refusals_only(const QByteArray& reply) {
    if (reply.size() % 3 != 0)
        return false;
    for (qsizetype i = 0; i < reply.size(); i += 3) {
        const auto verb = static_cast<unsigned char>(reply.at(i + 1));
        if (static_cast<unsigned char>(reply.at(i)) != IAC || (verb != DONT && verb != WONT))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::check;
    if (size == 0)
        return 0;
    const bool prompt = (data[0] & 1) != 0;
    const TPromptRule rule = prompt ? &poc32_prompt : nullptr;

    TTelnetOptionFilter filter;
    TTelnetLineBuffer lines;
    QByteArray stream, passed, replies;
    QStringList received;
    QString tail;
    qsizetype dropped = 0;
    for (const fuzz::Read& read : fuzz::reads_of(data + 1, size - 1)) {
        for (int t = 0; t < read.times; ++t) {
            stream += read.bytes;
            const TTelnetOptionFilter::Result r = filter.feed(read.bytes);
            check(refusals_only(r.reply), "only refusals go back");
            passed += r.data;
            replies += r.reply;
            const TTelnetBlock block = lines.feed(r.data, rule);
            check(lines.pending() <= TTelnetLineBuffer::MaxTail, "the rest stays within its bound");
            check(block.tail.size() == lines.pending(), "the block shows the rest kept");
            received += block.lines;
            tail = block.tail;
            dropped += block.droppedBytes;
        }
    }

    // Where the reads were split changes nothing the filter hands on or answers.
    TTelnetOptionFilter whole;
    const TTelnetOptionFilter::Result once = whole.feed(stream);
    check(once.data == passed && once.reply == replies, "the filter does not depend on the reads");
    // Data bytes escaped as telnet sends them come through as they were.
    TTelnetOptionFilter fresh;
    check(fresh.feed(TTelnetOptionFilter::escape(passed)).data == passed, "escaped data comes through");

    // Without a prompt rule the lines do not depend on the reads either.
    if (!prompt) {
        TTelnetLineBuffer one;
        const TTelnetBlock block = one.feed(passed);
        check(block.lines == received && block.tail == tail && block.droppedBytes == dropped,
              "the lines do not depend on the reads");
    }
    return 0;
}
