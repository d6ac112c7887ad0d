// Fuzz entry for the reading of the update server's reply: whatever the reply, every
// offer taken has a plain file name and an http(s) URL (http only after an http request), and
// every refused offer is one "!! " log line.
//
// Input layout: one byte of flags (bit 0: the request went over plain http), then the reply.

#include "common/update/file_names.h"
#include "common/update/update_reply.h"
#include "tests/fuzz/fuzz_check.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const bool plain_http = (data[0] & 1) != 0;
    const QByteArray reply(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const TUpdateReply r = parse_update_reply(reply, plain_http);
    check(r.ok || (r.files.isEmpty() && r.refused.isEmpty()), "nothing taken from a reply that is no object");
    for (const TUpdateFile& f : r.files) {
        check(plain_file_name_problem(f.update_newfilename).isEmpty(), "a taken name is a plain file name");
        const QString scheme = QUrl(f.update_filepath).scheme().toLower();
        check(scheme == QLatin1String("https") || (plain_http && scheme == QLatin1String("http")),
              "a taken URL is https, or http after an http request");
        check(!update_download_url(f).contains(u'\n'), "the download URL is one line");
    }
    for (const QString& line : r.refused) {
        check(line.startsWith(QLatin1String("!! ")), "a refused offer is a warning");
        check(!line.contains(u'\n') && !line.contains(u'\r'), "a refused offer is one log line");
    }
    return 0;
}
