// Fuzz entry for the CULT telegram servers' input: the reads of one connection (fuzz_reads.h) cut
// into telegrams, each through the CULT data event.

#include "service/receivers/cult/cult_format.h"
#include "service/receivers/cult/cult_frames.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_reads.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::check;
    // The status rule lets only "1" and "3" pass. The second rule maps "8003" to "1" and
    // everything else to an empty string.
    const TRadioStatusRules rules{[](const QString& s) { return s == u"1" || s == u"3"; },
                                  [](const QString& v) { return v == u"8003" ? QStringLiteral("1") : QString(); }};
    TCultFrameCutter cutter;
    for (const fuzz::Read& read : fuzz::reads_of(data, size)) {
        // Each read is fed as many times as it repeats, so telegrams that are split across
        // repeated bytes pass through the kept tail of the cutter.
        for (int n = 0; n < read.times; ++n) {
            const TCultFrames frames = cutter.feed(read.bytes);
            check(cutter.pending() <= TCultFrameCutter::MaxTail, "the kept rest stays bounded");
            // When bytes are dropped, nothing may be kept after them.
            check(frames.droppedBytes == 0 || cutter.pending() == 0, "a dropped rest leaves nothing kept");
            for (const QString& telegram : frames.telegrams) {
                check(!telegram.contains(QChar(3)), "a telegram holds no ETX");
                // Every telegram is evaluated at levels 0 and 2, so the same promises hold whether
                // the extra log lines are on or off.
                for (int level : {0, 2}) {
                    const TRadioResult r = cult_dataevent(telegram, level, rules);
                    // A failure is recognised by the prefix of the last log line, and a failed
                    // evaluation must carry no telegram.
                    const bool failed = !r.log.isEmpty() && r.log.last().startsWith(u"!!! Error cult_dataevent: [");
                    check(!(failed && r.hasTelegram()), "a failure hands nothing on");
                    check(r.log.size() <= 3, "at most three lines");
                    if (const auto* z = std::get_if<TZveiTelegram>(&r.telegram))
                        check(z->requestapp == asCULT && z->sirene == u"0", "a ZVEI telegram from CULT");
                    if (const auto* f = std::get_if<TFmsTelegram>(&r.telegram))
                        check(f->richtung == u"0" && rules.fms_status_passes(f->status), "a filtered FMS status");
                }
            }
        }
    }
    return 0;
}
