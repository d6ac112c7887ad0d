#include "admin/ui/keys/bvjson.h"
#include "tests/support/qt_print.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList groups_of(const TBVJSON& reply) {
    QStringList out;
    for (const TBVC& g : reply.FKeyListe)
        out << g.APIkey + QLatin1Char('|') + g.KDNR + QLatin1Char('|') + g.kuerzel + QLatin1Char('|') +
                   g.name;
    return out;
}

QStringList vehicles_of(const TBVJSON& reply) {
    QStringList out;
    for (const TBVfms& v : reply.FFMSListe)
        out << v.kennung + QLatin1Char('|') + v.opta + QLatin1Char('|') + v.issi + QLatin1Char('|') + v.name;
    return out;
}

} // namespace

// Validity, error code and the lists of one reply each; the same replies seed the fuzz entry
// (tests/fuzz/corpus/bvjson).
TEST(BVJSON, ReadsValidityErrorCodeGroupsAndVehicles) {
    const struct {
        const char* reply;
        bool valid;
        int error_code;
        QStringList groups;   // kuerzel|name, key "k" and customer number "123456"
        QStringList vehicles; // kennung|opta|issi|name
    } cases[] = {
        {R"({"success":true})", true, 0, {}, {}},
        {R"({"success":false})", false, 0, {}, {}},
        // "error" decides over "success", an empty "errortext" over both.
        {R"({"success":true,"error":true})", false, 0, {}, {}},
        {R"({"success":false,"error":false})", true, 0, {}, {}},
        {R"({"error":true,"errortext":""})", true, 0, {}, {}},
        {R"({"success":true,"error":true,"errortext":""})", true, 0, {}, {}},
        {R"({"errortext":"Key unbekannt","success":false})", false, 0, {}, {}},
        // Members of another type than the stated one are ignored.
        {R"({"success":"true","error":0,"errortext":0})", false, 0, {}, {}},
        {R"({"success":true,"errortext":null})", true, 0, {}, {}},
        // Groups alone make no valid reply.
        {R"({"groups":[{"kuerzel":"A","name":"Alpha"}]})", false, 0, {"A|Alpha"}, {}},
        // "errorcode": a number only; a string is ignored; a number beyond a whole 32-bit one is -1.
        {R"({"success":true,"errorcode":100})", true, 100, {}, {}},
        {R"({"success":true,"errorcode":"100"})", true, 0, {}, {}},
        {R"({"success":true,"errorcode":1.5})", true, -1, {}, {}},
        {R"({"success":true,"errorcode":1e12})", true, -1, {}, {}},
        {R"({"success":true,"errorcode":-7})", true, -7, {}, {}},
        // Object elements in order, members as the text of their value; other elements skipped.
        {R"({"success":true,"groups":[{"kuerzel":"A","name":"Alpha"},7,"x",null,[1],
             {"kuerzel":12,"name":true},{"kuerzel":{"a":1},"name":[1,"b"]},{"name":"ohne"},
             {"kuerzel":null,"name":2.5}]})",
         true,
         0,
         {"A|Alpha", "12|true", R"({"a":1}|[1,"b"])", "|ohne", "|2.5"},
         {}},
        {R"({"success":true,"groups":{"kuerzel":"A"},"fms":"LF"})", true, 0, {}, {}},
        {R"({"success":true,"fms":[{"kennung":"12345678","opta":"LF 1","issi":1234567,"name":"LF"},
             {"opta":"RTW"},false]})",
         true,
         0,
         {},
         {"12345678|LF 1|1234567|LF", "|RTW||"}},
        // No JSON object: nothing is read, the key is invalid.
        {"", false, 0, {}, {}},
        {"<html><body>Anmeldung erforderlich</body></html>", false, 0, {}, {}},
        {R"([{"success":true}])", false, 0, {}, {}},
        {"42", false, 0, {}, {}},
        {R"("success")", false, 0, {}, {}},
        {R"({"success":true)", false, 0, {}, {}},
    };
    for (const auto& c : cases) {
        TBVJSON reply;
        reply.Read_JSON(QString::fromUtf8(c.reply), QStringLiteral("k"), QStringLiteral("1234567"));
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(reply.Fis_valid, c.valid);
        EXPECT_EQ(reply.Ferror_code, c.error_code);
        QStringList expected_groups;
        for (const QString& g : c.groups)
            expected_groups << QStringLiteral("k|123456|") + g;
        EXPECT_EQ(groups_of(reply), expected_groups);
        EXPECT_EQ(vehicles_of(reply), c.vehicles);
        for (const TBVfms& v : reply.FFMSListe)
            EXPECT_TRUE(v.APIkey == QStringLiteral("k") && v.KDNR == QStringLiteral("123456"));
    }
}
