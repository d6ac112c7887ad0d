// The CULT data event and the frame cutter as tables of cases.

#include "service/receivers/cult/cult_format.h"
#include "service/receivers/cult/cult_frames.h"
#include "tests/service/cult/radio_print.h"

#include <gtest/gtest.h>

namespace {

// One row of the data-event table: the input line, the debug level it is parsed at, the expected
// telegram ({} for none), and the exact log lines in order.
struct CultCase {
    const char* name;
    // gtest prints a failing parameter through PrintTo. Here it shows only the row's name.
    friend void PrintTo(const CultCase& c, std::ostream* os) { *os << c.name; }
    QString data;
    int level;
    TRadioTelegram telegram;
    QStringList log;
};

class CultDataevent : public ::testing::TestWithParam<CultCase> {};

TEST_P(CultDataevent, FieldsToTelegram) {
    const CultCase& c = GetParam();
    // Every row uses the same status rules, so the FMS filter and the TETRA mapping rows depend on
    // test_status_rules.
    const TRadioResult r = cult_dataevent(c.data, c.level, test_status_rules());
    EXPECT_EQ(r.telegram, c.telegram);
    // The whole list is compared, so an extra, missing or reordered log line fails the row.
    EXPECT_EQ(r.log, c.log);
}

// %1 takes the field error. For example, an SDS line with six fields yields "Feld 6 fehlt, 6
// Felder".
const QString Err = QStringLiteral("!!! Error cult_dataevent: [%1]");

// Fields are split on '|' and kept with their blanks, so " T " selects no kind while " 25832 "
// stays in the code. At level 2 a parameter line reports the field count, e.g. [4] for
// "1|T|x|25832". At levels 0 and 1 no such line appears.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CultDataevent,
    ::testing::Values(
        CultCase{"zvei", "1|T|x|25832", 0, TZveiTelegram{"25832", "0", "", asCULT}, {}},
        CultCase{"zvei_blanks_belong_to_fields", "1| T |x| 25832 ", 0, {}, {}},
        CultCase{"zvei_blanks_in_code", "1|T|x| 25832 ", 0, TZveiTelegram{" 25832 ", "0", "", asCULT}, {}},
        CultCase{"parameter_line_above_level_1",
                 "1|T|x|25832",
                 2,
                 TZveiTelegram{"25832", "0", "", asCULT},
                 {"CULT: cult_dataevent Parameter:[4] [1|T|x|25832]"}},
        CultCase{"three_fields_unused", "1|T|x", 2, {}, {"CULT: cult_dataevent Parameter:[3] [1|T|x]"}},
        CultCase{"fms_passes_filter", "1|F|40211234|3", 0, TFmsTelegram{"40211234", "3", "", "0"}, {}},
        CultCase{"fms_filtered", "1|F|40211234|5", 0, {}, {}},
        CultCase{"fms_letter_filtered", "1|F|40211234|A", 0, {}, {}},
        CultCase{"itsi_ignored",
                 "1|TET|x|ITSI|2|3|4",
                 2,
                 {},
                 {"CULT: cult_dataevent Parameter:[7] [1|TET|x|ITSI|2|3|4]", "CULT: ITSI ignoriere"}},
        CultCase{"opta_ignored_silently_at_level_1", "1|TET|x|OPTA", 1, {}, {}},
        CultCase{"status_valid",
                 "1|TET|x|Status|9|1234567|8003",
                 0,
                 TFmsIssiTelegram{"1234567", "1"},
                 {"CULT: Status"}},
        CultCase{"status_maps_regardless_of_fms_filter",
                 "1|TET|x|Status|9|1234567|8007",
                 0,
                 TFmsIssiTelegram{"1234567", "5"},
                 {"CULT: Status"}},
        CultCase{"status_unknown",
                 "1|TET|x|Status|9|1234567|8002",
                 0,
                 {},
                 {"CULT: Status", "CULT: ungültiger Status []"}},
        CultCase{"sds",
                 "1|TET|x|SDS|1001|2002|Brand Halle 3",
                 0,
                 TSdsTelegram{"20", "", "1001", "", "2002", "", "Brand Halle 3", asCULT},
                 {"CULT: SDS"}},
        CultCase{"sds_text_with_blanks_kept",
                 "1|TET|x|SDS|1001|2002| a ",
                 0,
                 TSdsTelegram{"20", "", "1001", "", "2002", "", " a ", asCULT},
                 {"CULT: SDS"}},
        CultCase{"sds_too_short",
                 "1|TET|x|SDS|1001|2002",
                 0,
                 {},
                 {"CULT: SDS", Err.arg("Feld 6 fehlt, 6 Felder")}},
        CultCase{"status_too_short",
                 "1|TET|x|Status|9",
                 0,
                 {},
                 {"CULT: Status", Err.arg("Feld 6 fehlt, 5 Felder")}},
        CultCase{"unknown_kind", "1|X|x|y|z", 0, {}, {}},
        CultCase{"unknown_tetra_kind", "1|TET|x|GPS|z", 0, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The reads of one connection and the telegrams each read delivers.
struct FrameCase {
    const char* name;
    friend void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }
    QList<QByteArray> reads;
    // Holds one list per read: the telegrams that this feed returned, in order.
    QList<QStringList> telegrams; // per read
    // The bytes the cutter still holds after the last read. In split_after_first_frame the
    // trailing STX of an unfinished frame stays, giving 1.
    qsizetype pendingAfter = 0;
};

class FrameCutter : public ::testing::TestWithParam<FrameCase> {};

// All reads go to one cutter, so a frame left open in one read is finished by the next.
TEST_P(FrameCutter, CutsTelegrams) {
    const FrameCase& c = GetParam();
    TCultFrameCutter cutter;
    // Stops a malformed row before the loop indexes telegrams past its end.
    ASSERT_EQ(c.reads.size(), c.telegrams.size());
    for (qsizetype i = 0; i < c.reads.size(); ++i) {
        const TCultFrames f = cutter.feed(c.reads[i]);
        EXPECT_EQ(f.telegrams, c.telegrams[i]) << "read " << i;
        // None of these rows come near the size bound, so every read must drop zero bytes.
        EXPECT_EQ(f.droppedBytes, 0) << "read " << i;
    }
    EXPECT_EQ(cutter.pending(), c.pendingAfter);
}

// The cases show the framing rules: bytes outside STX…ETX are skipped, and an STX inside an open
// frame is kept as text. Bytes are read as Latin-1, so 0xC4 0xDF gives "Äß". A rest such as "zz"
// after ETX is not held, so a later lone ETX delivers nothing.
INSTANTIATE_TEST_SUITE_P(
    Reads, FrameCutter,
    ::testing::Values(FrameCase{"two_frames_in_one_read",
                                {"\x02"
                                 "A|T\x03\x02"
                                 "B\x03"},
                                {{"A|T", "B"}}},
                      FrameCase{"etx_before_any_stx",
                                {"\x03xx\x02"
                                 "A\x03"},
                                {{"A"}}},
                      FrameCase{"bytes_between_frames_skipped",
                                {"xx\x02"
                                 "A\x03yy\x03\x02"
                                 "B\x03zz"},
                                {{"A", "B"}}},
                      FrameCase{"stx_inside_stays",
                                {"\x02"
                                 "A\x02"
                                 "B\x03"},
                                {{"A\x02"
                                  "B"}}},
                      FrameCase{"empty_telegram", {"\x02\x03"}, {{""}}},
                      FrameCase{"split_over_two_reads",
                                {"\x02"
                                 "1|T|x|2",
                                 "5832\x03"},
                                {{}, {"1|T|x|25832"}}},
                      FrameCase{"split_after_first_frame",
                                {"\x02"
                                 "A\x03\x02"
                                 "B",
                                 "C\x03\x02"},
                                {{"A"}, {"BC"}},
                                1},
                      FrameCase{"split_over_three_reads", {"\x02", "A", "B\x03"}, {{}, {}, {"AB"}}},
                      FrameCase{"stx_and_etx_in_separate_reads", {"xx\x02", "\x03"}, {{}, {""}}},
                      FrameCase{"latin1_bytes", {"\x02\xc4\xdf\x03"}, {{QString::fromUtf8("Äß")}}},
                      FrameCase{"rest_without_stx_not_kept",
                                {"\x02"
                                 "A\x03zz",
                                 "\x03"},
                                {{"A"}, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameCutter, DropsAnUnfinishedTelegramBeyond64KiB) {
    TCultFrameCutter cutter;
    // The STX plus MaxTail - 1 text bytes make exactly MaxTail held bytes, which is still within
    // the bound.
    EXPECT_EQ(cutter.feed("\x02" + QByteArray(TCultFrameCutter::MaxTail - 1, 'x')).droppedBytes, 0);
    EXPECT_EQ(cutter.pending(), TCultFrameCutter::MaxTail);
    // One byte more exceeds the bound. The whole held frame, MaxTail + 1 bytes, is dropped and
    // nothing stays pending.
    const TCultFrames over = cutter.feed("y");
    EXPECT_EQ(over.droppedBytes, TCultFrameCutter::MaxTail + 1);
    EXPECT_EQ(cutter.pending(), 0);
    // The rest of the dropped telegram has no STX; the next frame is whole again.
    EXPECT_EQ(cutter
                  .feed("zz\x03\x02"
                        "A\x03")
                  .telegrams,
              QStringList({"A"}));
}

} // namespace
