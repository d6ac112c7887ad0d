// Fuzz entry for the SDS decoder.
//
// Input layout (UTF-8 text, lines separated by LF):
//   line 1: control-centre variant key ("la", "r", ...; may be empty)
//   line 2: end mark of messages in parts ("\n" written as the two characters \ and n; empty: none)
//   then pairs of lines: header line, data line (one decoder call per pair)
// Each delivered text also goes through the coordinates reader, as it does in the service.

#include "service/intake/geo/geo_class.h"
#include "service/receivers/sds/sds_decode.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace {
constexpr int kMaxMessages = 64;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = input.split(QLatin1Char('\n'));

    TSDS_Decode decoder;
    decoder.Fdebuglevel = 99;
    decoder.Fini_tetra_status_fzg.fill(true);
    decoder.Fini_tetra_status_fzg[3] = false;
    decoder.set_ils(lines.value(0));
    QString mark = lines.value(1);
    mark.replace(QLatin1String("\\n"), QLatin1String("\n"));
    decoder.Fmessage_udh_end_string = mark;

    // A clock that moves 13 s per message, so that held parts also expire.
    QDateTime now(QDate(2024, 1, 1), QTime(0, 0));
    decoder.set_clock([&now] { return now; });

    qsizetype log_chars = 0;
    decoder.setLoggingData([&log_chars](const QString& line) { log_chars += line.size(); });
    decoder.setReceivedData([](const QString&, const QString&, const QString&, const QString&, const QString&,
                               const QString&, const QString& text) {
        TGEOClass geo;
        geo.setLogging_Level(3);
        geo.setLogging([](const QString&) {});
        geo.set_text(text);
        (void)geo.get_latitude_double();
        (void)geo.get_longitude_double();
    });

    for (qsizetype i = 2, n = 0; i + 1 < lines.size() && n < kMaxMessages; i += 2, ++n) {
        decoder.set_input_data(lines.at(i), lines.at(i + 1));
        now = now.addSecs(13);
    }
    return 0;
}
