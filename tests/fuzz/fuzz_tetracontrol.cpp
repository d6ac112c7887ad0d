// Fuzz entry for the TetraControl data event: the input is one text message (UTF-8).

#include "service/receivers/tetracontrol/tetracontrol_format.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>

// Feeds each input to the data event twice, at levels 0 and 2, and checks what it returns.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::check;
    // Invalid UTF-8 still gives a string, so every input reaches the parser.
    const QString message = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The FMS status filter passes exactly one digit: "3" passes, "12" and "a" do not. The FMS
    // check below tests each status against it.
    const TRadioStatusRules rules{[](const QString& s) { return s.size() == 1 && s.at(0).isDigit(); }, {}};
    for (int level : {0, 2}) {
        const TRadioResult r = tetracontrol_dataevent(message, level, rules);
        // A failure is recognised only by the prefix of the last log line.
        const bool failed = !r.log.isEmpty() && r.log.last().startsWith(u"!!! tetracontrol_dataevent [");
        check(!(failed && r.hasTelegram()), "a failure hands nothing on");
        // Only at level 2 must the raw message come first in the log.
        if (level == 2)
            check(!r.log.isEmpty() && r.log.first() == QStringLiteral("tetracontrol: ") + message,
                  "the message is logged unchanged first");
        if (const auto* s = std::get_if<TSdsTelegram>(&r.telegram))
            check(s->service == u"22" && s->requestapp == asTETRACONTROL, "an SDS of service 22");
        if (const auto* i = std::get_if<TFmsIssiTelegram>(&r.telegram))
            check(rules.fms_status_passes(i->status), "a status passes the filter");
    }
    return 0;
}
