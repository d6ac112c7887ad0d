// The multicast receiver's datagram rules as tables: the line-end test, the item splitter, the
// collection of datagrams into reports with the 5000 ms window and the filter, and its data event.

#include "service/receivers/multicast/multicast_format.h"
#include "service/receivers/multicast/multicast_items.h"
#include "service/receivers/multicast/multicast_lines.h"
#include "tests/service/cult/radio_print.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// name comes first so that PrintTo and the test-name generator can use it alone.
struct ItemsCase {
    const char* name;
    friend void PrintTo(const ItemsCase& c, std::ostream* os) { *os << c.name; }
    QString text;
    QStringList items;
};

class MulticastItems : public ::testing::TestWithParam<ItemsCase> {};

// multicast_items splits on runs of blanks and control characters (CR, LF, tab, 0x01, 0x1a), so
// runs count as one separator. A double-quoted part stays whole with its line breaks and any
// characters touching it. An unclosed quote runs to the end, Latin-1 characters above blank such
// as the no-break space are kept, and a text of blanks alone yields no items.
TEST_P(MulticastItems, Split) {
    EXPECT_EQ(multicast_items(GetParam().text), GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MulticastItems,
    ::testing::Values(
        ItemsCase{"header_and_data",
                  "+CTSDSR: 12,2621234567,0,2627654321,1,96\r\n0201AB\r\n",
                  {"+CTSDSR:", "12,2621234567,0,2627654321,1,96", "0201AB"}},
        ItemsCase{"runs_count_as_one", "\r\n\r\n  a \t\x01\x1a b  \n", {"a", "b"}},
        ItemsCase{"blank_in_field_list_splits",
                  "+CTSDSR: 12, 2621234567,0\r\n",
                  {"+CTSDSR:", "12,", "2621234567,0"}},
        ItemsCase{"quoted_part_stays_whole", "+CMGS: \"a b\r\nc\",7 x\n", {"+CMGS:", "\"a b\r\nc\",7", "x"}},
        ItemsCase{"open_quote_runs_to_the_end", "a \"b c\n", {"a", "\"b c\n"}},
        ItemsCase{"latin1_above_blank_kept", QString::fromUtf8("ä\u00a0ö"), {QString::fromUtf8("ä\u00a0ö")}},
        ItemsCase{"nothing", " \r\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The text names the last character's kind. A blank after LF, or an empty text, gives an empty
// string.
TEST(MulticastLineEnd, Texts) {
    EXPECT_EQ(multicast_line_end("a\r\n"), "CRLF am Ende, ok");
    EXPECT_EQ(multicast_line_end("a\n"), "LF am Ende, ok");
    EXPECT_EQ(multicast_line_end("a\r"), "CR am Ende, ok");
    EXPECT_EQ(multicast_line_end(QStringLiteral("a") + QChar(0x1a)), "SUB am Ende, ok");
    EXPECT_EQ(multicast_line_end("a\n "), "");
    EXPECT_EQ(multicast_line_end(""), "");
}

using Decode = TMulticastStep::Decode;

// One datagram at a moment (ms after the first) and what it yields.
struct Datagram {
    QByteArray bytes;
    qint64 at_ms;
    // nullopt means this datagram completes no report.
    std::optional<Decode> decode;
    QStringList lines = {}; // lines the step must log (others may come too)
};

struct LinesCase {
    const char* name;
    friend void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }
    QString filter;
    QList<Datagram> datagrams;
};

class MulticastLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(MulticastLines, Datagrams) {
    const LinesCase& c = GetParam();
    // A fresh collector for each case, so a held header or unused bytes carry across only the
    // datagrams of one case, whose times count from start.
    TMulticastLines lines(c.filter);
    const QDateTime start(QDate(2024, 3, 1), QTime(12, 0));
    for (qsizetype i = 0; i < c.datagrams.size(); ++i) {
        const Datagram& d = c.datagrams[i];
        const TMulticastStep step = lines.feed(d.bytes, start.addMSecs(d.at_ms), 1);
        EXPECT_EQ(step.decode, d.decode) << "datagram " << i;
        for (const QString& line : d.lines)
            EXPECT_TRUE(step.log.contains(line))
                << "datagram " << i << " lacks " << line.toStdString() << "\n"
                << step.log.join('\n').toStdString();
    }
}

const QByteArray Header = "+CTSDSR: 12,2621234567,0,2627654321,1,96\r\n";
const QByteArray Data = "020150726F6265616C61726D\r\n";
// A report pairs the header's field list (the item after "+CTSDSR:") with the data line, both
// without line ends.
const Decode Report{"12,2621234567,0,2627654321,1,96", "020150726F6265616C61726D"};

// A header held alone pairs with a data line up to exactly 5000 ms later (5001 is too late) and
// only once. Bytes without a line end are kept and joined with the next datagram. A "+CMGS:"
// header is held too. A filter must occur in the header's fields, including a held header's. A
// blank in the field list splits it, so nothing is decoded.
INSTANTIATE_TEST_SUITE_P(
    Sequences, MulticastLines,
    ::testing::Values(
        LinesCase{
            "header_and_data_in_one",
            "",
            {{Header + Data, 0, Report, {"CRLF am Ende, ok", "multicastreceiver_dataevent Lines:[3]"}}}},
        LinesCase{"without_line_end_joined_with_next",
                  "",
                  {{Header + "0201", 0, std::nullopt, {"! kein LF am Ende, speichere"}},
                   {"50726F6265616C61726D\n", 10, Report, {"LF am Ende, ok"}}}},
        LinesCase{"held_header_within_window",
                  "",
                  {{Header, 0, std::nullopt, {"+CTSDSR: gefunden, speichere"}},
                   {Data, 5000, Report, {"einzelne Zeile, innerhalb Zeitspanne gefunden, übertrage"}}}},
        LinesCase{"held_header_used_once",
                  "",
                  {{Header, 0, std::nullopt},
                   {Data, 10, Report},
                   {Data, 20, std::nullopt, {"!! einzelne Zeile, Zeitspanne überschritten"}}}},
        LinesCase{"held_header_too_old",
                  "",
                  {{Header, 0, std::nullopt},
                   {Data, 5001, std::nullopt, {"!! einzelne Zeile, Zeitspanne überschritten"}}}},
        LinesCase{"data_without_header", "", {{Data, 0, std::nullopt}}},
        LinesCase{
            "cmgs_header_held", "", {{"+CMGS: 7\r\n", 0, std::nullopt}, {"AB\r\n", 1, Decode{"7", "AB"}}}},
        LinesCase{"two_items_other_than_header_ignored",
                  "",
                  {{"OK 1\r\n", 0, std::nullopt}, {Data, 1, std::nullopt}}},
        LinesCase{
            "filter_found", "2627654321", {{Header + Data, 0, Report, {"Filter gesetzt:[2627654321]"}}}},
        LinesCase{"filter_not_found", "999", {{Header + Data, 0, std::nullopt, {"Filter gesetzt:[999]"}}}},
        LinesCase{
            "filter_on_held_header",
            "2621234567",
            {{Header, 0, std::nullopt, {"Filter[2621234567]: gefunden, speichere"}}, {Data, 1, Report}}},
        LinesCase{"filter_refuses_header",
                  "999",
                  {{Header, 0, std::nullopt},
                   {Data, 1, std::nullopt, {"!! einzelne Zeile, Zeitspanne überschritten"}}}},
        LinesCase{"blank_in_field_list_not_decoded",
                  "",
                  {{"+CTSDSR: 12, 2621234567\r\n" + Data, 0, std::nullopt}}}),
    [](const auto& info) { return std::string(info.param.name); });

// MaxUnused bytes without a line end are kept. One byte more discards all MaxUnused + 1, logs that
// count and leaves nothing held, so the next complete datagram decodes as if nothing had come
// before.
TEST(MulticastLines, UnusedDataIsBoundedAt64KiB) {
    TMulticastLines lines;
    const QDateTime now(QDate(2024, 3, 1), QTime(12, 0));
    lines.feed(QByteArray(TMulticastLines::MaxUnused, 'x'), now, 0);
    EXPECT_EQ(lines.unused(), TMulticastLines::MaxUnused);
    const TMulticastStep over = lines.feed("y", now, 0);
    EXPECT_EQ(lines.unused(), 0);
    EXPECT_TRUE(over.log.contains(
        QStringLiteral("!! Daten ohne Zeilenende verworfen (%1 Bytes)").arg(TMulticastLines::MaxUnused + 1)));
    // what follows is handled afresh
    EXPECT_EQ(lines.feed(Header + Data, now, 0).decode, Report);
}

// Service 13 yields an FMS/ISSI telegram from the third and last fields, with two log lines.
// Service 12 yields an SDS telegram of all seven fields from TETRA. Service 109 yields an SDS as
// well.
TEST(MulticastDataevent, StatusAndSds) {
    const TRadioResult status =
        multicastreceiver_dataevent("13", "", "2621234567", "0", "2627654321", "0", "1");
    EXPECT_EQ(status.telegram, TRadioTelegram(TFmsIssiTelegram{"2621234567", "1"}));
    EXPECT_EQ(status.log, QStringList({"MultiCastReceiver data: [13][][2621234567][0][2627654321][0][1]",
                                       "data FMS: [13][][2621234567][0][2627654321][0][1]"}));
    const TRadioResult sds =
        multicastreceiver_dataevent("12", "2", "2621234567", "0", "2627654321", "1", "Probe");
    EXPECT_EQ(sds.telegram, TRadioTelegram(TSdsTelegram{"12", "2", "2621234567", "0", "2627654321", "1",
                                                        "Probe", asTETRA}));
    EXPECT_EQ(sds.log.last(), "data SDS: [12][2][2621234567][0][2627654321][1][Probe]");
    // service 109 is no status for this event
    EXPECT_TRUE(std::holds_alternative<TSdsTelegram>(
        multicastreceiver_dataevent("109", "", "1", "", "2", "", "9").telegram));
}

} // namespace
