// Fuzz entry for the bytes of a GSM modem: the AT line reader (final results, unsolicited codes,
// the prompt) and the SMS-DELIVER decoder for every line that could be a PDU, and the SMS-SUBMIT
// encoder for the decoded texts.
//
// Input layout: byte 0 gives the size of the reads (1 to 64) the rest is cut into, as a serial
// port would hand it on; the rest is the modem's byte stream.

#include "service/receivers/gsm/at_line_reader.h"
#include "service/receivers/gsm/sms_deliver_pdu.h"
#include "service/receivers/gsm/sms_submit_pdu.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const qsizetype read_size = 1 + data[0] % 64;
    const QByteArrayView stream(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    TAtLineReader reader;
    for (qsizetype at = 0; at < stream.size(); at += read_size) {
        const auto result = reader.feed(stream.sliced(at, std::min(read_size, stream.size() - at)));
        for (const TAtLine& line : result.lines) {
            fuzz::check(!line.text.contains("\r\n"), "a line holds no line end");
            fuzz::check(line.kind != TAtLine::Prompt || line.text == ">", "a prompt is a prompt");
            if (line.kind != TAtLine::Answer && line.kind != TAtLine::UnsolicitedData)
                continue;
            if (const auto sms = sms_deliver_decode(line.text)) {
                const TSmsSubmit submit = sms_submit_pdus(QStringLiteral("+49"), sms->text, 1);
                fuzz::check(!submit.parts.isEmpty() && submit.parts.size() <= kSmsMaxParts, "1 to 10 parts");
                for (const TSmsSubmitPart& p : submit.parts)
                    fuzz::check(p.tpdu_length == p.pdu.size() / 2 - 1 && p.tpdu_length <= 164,
                                "a part fits one SMS");
            }
        }
    }
    return 0;
}
