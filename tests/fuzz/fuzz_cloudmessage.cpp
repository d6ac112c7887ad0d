// Fuzz entry for the cloud link's messages: the input is one text message (UTF-8).

#include "service/intake/cloud/cloud_message.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::check;
    const QString message =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TCloudMessage m = read_cloud_message(message);
    // A message yields either a failure or steps, never both. Each step that is not a port must be
    // a single log line that begins with the item prefix.
    check(m.failure.isEmpty() || m.steps.empty(), "a failure names no port");
    for (const TCloudMessageStep& step : m.steps)
        if (!step.is_port)
            check(step.text.startsWith(u"socket: itemname: [") && !step.text.contains(u'\n'),
                  "an item line is one log line");
    return 0;
}
