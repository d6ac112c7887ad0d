// Fuzz entry for the administration program's reading of the alarm API's key replies: whatever
// the reply, every group and vehicle read carries the key and a customer number of at most six
// characters, and a reply that is no JSON object is never valid and yields nothing.

#include "admin/ui/keys/bvjson.h"
#include "tests/fuzz/fuzz_check.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString reply = QString::fromUtf8(bytes);
    TBVJSON json;
    json.Read_JSON(reply, QStringLiteral("key0123456789abcdef"), QStringLiteral("0123456789"));
    if (!QJsonDocument::fromJson(reply.toUtf8()).isObject()) {
        check(!json.Fis_valid && json.Ferror_code == 0, "a reply that is no object is invalid");
        check(json.FKeyListe.empty() && json.FFMSListe.empty(),
              "nothing is read from a reply that is no object");
    }
    for (const TBVC& group : json.FKeyListe)
        check(group.APIkey == QLatin1String("key0123456789abcdef") && group.KDNR == QLatin1String("012345"),
              "a group carries the key and its customer number");
    for (const TBVfms& vehicle : json.FFMSListe)
        check(vehicle.APIkey == QLatin1String("key0123456789abcdef") &&
                  vehicle.KDNR == QLatin1String("012345"),
              "a vehicle carries the key and its customer number");
    // A second reading appends: the parser keeps what it read.
    const std::size_t groups = json.FKeyListe.size();
    json.Read_JSON(reply, QStringLiteral("k"), QStringLiteral("1"));
    check(json.FKeyListe.size() == 2 * groups, "a second reading appends the same groups");
    return 0;
}
