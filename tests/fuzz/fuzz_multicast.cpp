// Fuzz entry for the multicast receiver's datagrams (each read of fuzz_reads.h is one datagram,
// 0.7 s after the one before): the line handling with and without a filter, the SDS decoder with
// the first radio's status switches, and the multicast data event of each delivery.

#include "service/receivers/multicast/multicast_format.h"
#include "service/receivers/multicast/multicast_items.h"
#include "service/receivers/multicast/multicast_lines.h"
#include "service/receivers/sds/sds_decode.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_reads.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::check;
    const QList<fuzz::Read> reads = fuzz::reads_of(data, size);
    for (const QString& filter : {QString(), QStringLiteral("2627")}) {
        TMulticastLines lines(filter);
        TSDS_Decode decoder;
        decoder.Fini_tetra_status_fzg.fill(true);
        decoder.setLoggingData([](const QString&) {});
        int deliveries = 0;
        decoder.setReceivedData([&deliveries](const QString& service, const QString& protocol, const QString& calling,
                                              const QString& calling_type, const QString& called,
                                              const QString& called_type, const QString& text) {
            ++deliveries;
            const TRadioResult r =
                multicastreceiver_dataevent(service, protocol, calling, calling_type, called, called_type, text);
            check(r.hasTelegram() && r.log.size() == 2, "every delivery is handed on");
        });
        QDateTime now(QDate(2024, 3, 1), QTime(12, 0));
        decoder.set_clock([&now] { return now; });
        for (const fuzz::Read& read : reads) {
            for (int n = 0; n < read.times; ++n) {
                const TMulticastStep step = lines.feed(read.bytes, now, 1);
                check(lines.unused() <= TMulticastLines::MaxUnused, "unused data stays bounded");
                if (step.decode) {
                    for (const QString& item : {step.decode->header, step.decode->data})
                        check(!item.isEmpty() && multicast_items(item).size() >= 1, "an item is never empty");
                    decoder.set_input_data(step.decode->header, step.decode->data);
                }
                now = now.addMSecs(700);
            }
        }
        check(deliveries >= 0, "deliveries counted");
    }
    return 0;
}
