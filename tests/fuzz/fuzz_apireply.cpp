// Fuzz entry for the evaluation of the alarm API's reply: a reply of any status and body, taken as
// the sender takes it (a status below 400 is a reply to read) and logged through the key masking.
//
// Input layout: one byte of flags (bits 0-1: debug level, bit 2: an update request asked for files),
// two bytes of HTTP status (big-endian), then the body.

#include "common/alarmapi/api_key_masking.h"
#include "common/alarmapi/bvhttp_reply.h"
#include "common/update/file_names.h"
#include "tests/fuzz/fuzz_check.h"

#include <cstddef>
#include <cstdint>

namespace {

using fuzz::check;

const QString kApiKey = QStringLiteral("K7-4711-0815-ABCDEF");

bool lower_hex(const QString& text) {
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return text.size() % 2 == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const int debug = data[0] & 3;
    const bool update = (data[0] & 4) != 0;
    const int status = data[1] << 8 | data[2];
    const QString reply =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 3), static_cast<qsizetype>(size - 3));

    QStringList log;
    const auto logging = [&log](const QString& text) {
        log << redact_apikey(text, kApiKey);
        check(!log.last().contains(kApiKey), "no log line shows the key");
    };
    if (status >= 400) { // the sender logs the failed attempt and reads nothing
        logging(QStringLiteral("Datenübertragung Fehler Code:[%1] Data:[%2]")
                    .arg(QString::number(status), reply));
        return 0;
    }

    TBVHTTP_Events events;
    events.Logging = logging;
    events.SendEventIds = [](const QString& ident, const QStringList& ids) {
        check(ident == u"I-1" && !ids.isEmpty(), "event ids of the request");
    };
    events.SendEventFile = [](const QString& eventid, const QString&, const QString&, const QString&,
                              const QString& filedata) {
        check(eventid == u"E-1" && lower_hex(filedata), "file data as hexadecimal");
    };
    events.Error = [](int, const QString& key) { check(key == kApiKey, "the request's key"); };
    events.On_bv_apikey_success = [](const QString&) {};
    events.On_bv_apikey_error = [](int, const QString&) {};
    events.On_bv_action_groups = [](const QStringList& groups) {
        check(!groups.isEmpty(), "groups only when there are some");
    };

    QList<TUpdateFile> wanted(2);
    wanted[0].FileName = QStringLiteral("BVWinS.exe");
    wanted[1].FileName = QStringLiteral("konfig.exe");
    QList<TUpdateFile> downloads;
    const TBVHTTP_ReplyContext context{kApiKey, QStringLiteral("I-1"),      QStringLiteral("E-1"),
                                       debug,   update ? &wanted : nullptr, &downloads};
    const bool read = read_bvhttp_reply(reply, context, events);
    if (!read) {
        check(!log.isEmpty() && log.last().startsWith(QStringLiteral("!!! Error parse_json:[")),
              "a reply not read is logged");
    }
    for (const TUpdateFile& d : downloads) {
        check(d.FileName == u"BVWinS.exe" || d.FileName == u"konfig.exe", "only files asked for");
        check(plain_file_name_problem(d.update_newfilename).isEmpty(), "a download has a plain file name");
    }
    check(update || downloads.isEmpty(), "no downloads without an update request");
    return 0;
}
