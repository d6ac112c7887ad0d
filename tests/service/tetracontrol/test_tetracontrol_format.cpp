// The TetraControl data event as a table of messages.

#include "service/receivers/tetracontrol/tetracontrol_format.h"
#include "tests/service/cult/radio_print.h"

#include <gtest/gtest.h>

namespace {

// One row of the message table: the name labels the instance and its failure output, data is the
// raw message, telegram the expected result, and log the expected lines at debug level 0, which
// defaults to empty so that rows that only yield a telegram need not list one.
struct MessageCase {
    const char* name;
    friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }
    QString data;
    TRadioTelegram telegram;
    QStringList log = {}; // at level 0
};

// Parameterised over MessageCase, so each row of the table below runs once through
// MessageToTelegram.
class TetraControlDataevent : public ::testing::TestWithParam<MessageCase> {};

TEST_P(TetraControlDataevent, MessageToTelegram) {
    const MessageCase& c = GetParam();
    // At level 0 only the error lines reach r.log; the table's rows show that these status rules
    // pass "3" and "7" while "5" and "A" give the empty telegram.
    const TRadioResult r = tetracontrol_dataevent(c.data, 0, test_status_rules());
    EXPECT_EQ(r.telegram, c.telegram);
    EXPECT_EQ(r.log, c.log);
}

// Numbers turn into their decimal text, missing or null members into empty fields, and a type that
// is not "sds" or "status" in exactly this case gives the empty telegram without a log line; only
// unparsable or non-object input logs.
INSTANTIATE_TEST_SUITE_P(
    Messages, TetraControlDataevent,
    ::testing::Values(
        MessageCase{"sds", R"({"type":"sds","srcSSI":"1001","destSSI":"2002","text":"Brand Halle 3"})",
                    TSdsTelegram{"22", "", "1001", "", "2002", "", "Brand Halle 3", asTETRACONTROL}},
        MessageCase{"sds_numbers_as_decimal_text",
                    R"({"type":"sds","srcSSI":1001,"destSSI":2002,"text":12.5})",
                    TSdsTelegram{"22", "", "1001", "", "2002", "", "12.5", asTETRACONTROL}},
        MessageCase{"sds_missing_and_null_members_empty", R"({"type":"sds","srcSSI":null})",
                    TSdsTelegram{"22", "", "", "", "", "", "", asTETRACONTROL}},
        MessageCase{"status", R"({"type":"status","srcSSI":"1001","status":"3"})",
                    TFmsIssiTelegram{"1001", "3"}},
        MessageCase{"status_as_number", R"({"type":"status","srcSSI":1001,"status":7})",
                    TFmsIssiTelegram{"1001", "7"}},
        MessageCase{"status_filtered", R"({"type":"status","srcSSI":"1001","status":"5"})", {}},
        MessageCase{"status_letter_filtered", R"({"type":"status","srcSSI":"1001","status":"A"})", {}},
        MessageCase{"type_is_case_sensitive", R"({"type":"SDS","srcSSI":"1001"})", {}},
        MessageCase{"other_type", R"({"type":"gps","srcSSI":"1001"})", {}},
        MessageCase{"no_json", "Brand", {}, {"!!! tetracontrol_dataevent [illegal value]"}},
        MessageCase{"json_array", "[1,2]", {}, {"!!! tetracontrol_dataevent [kein JSON-Objekt]"}},
        MessageCase{"empty", "", {}, {"!!! tetracontrol_dataevent [illegal value]"}}),
    [](const auto& info) { return std::string(info.param.name); });

// At level 2 the raw message comes first, then the members in the order the function writes them
// rather than the JSON's order, then the date derived from ts, then the type line.
TEST(TetraControlDataevent, LogsEveryPresentMemberAboveLevel1) {
    const QString data =
        R"({"type":"sds","srcSSI":"1001","destSSI":"2002","text":"Probe","ts":"/Date(1700000000000)/"})";
    const TRadioResult r = tetracontrol_dataevent(data, 2, test_status_rules());
    EXPECT_EQ(r.log, QStringList({"tetracontrol: " + data, "type [sds]", "text [Probe]", "dest_issi [2002]",
                                  "src_issi [1001]", "ts [/Date(1700000000000)/]",
                                  "date [14.11.2023 22:13:20.000]", "tetracontrol_dataevent type:[sds]"}));
    // a time stamp without digits counts from 1970
    EXPECT_TRUE(tetracontrol_dataevent(R"({"ts":"/Date()/"})", 2, test_status_rules())
                    .log.contains("date [01.01.1970 00:00:00.000]"));
}

} // namespace
