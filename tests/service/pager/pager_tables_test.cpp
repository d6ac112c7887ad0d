// The pure parts of the pager receivers and the LARDIS clients as tables: the serial line
// assembly, the networked record shapes and umlaut substitutes, the block tails, the cut of a pager
// text by a row's delimiter and the LARDIS section names.
#include "service/intake/lardis/lardis_intake.h"
#include "service/intake/melder/melder_intake.h"
#include "service/receivers/melder/melder_lines.h"
#include "service/receivers/melderip/melderip_format.h"
#include "service/receivers/telnet_client/block_tail.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace {

// Each case feeds its reads in order to a fresh assembler and gathers every finished line, and
// apart from that the ones flagged as delivered. A line holding only blanks or NULs is finished
// and logged but not delivered. Bytes above 0x7F are read as Windows-1252, so 0x80, 0xE4 and 0xDF
// give "€", "ä" and "ß". In the first case, "Alarm\t 1\r\n" loses its tab and CR and becomes
// "Alarm 1".
TEST(MelderLines, Assembly) {
    struct Case {
        const char* name;
        QList<QByteArray> reads;
        QStringList lines;     // every finished line
        QStringList delivered; // those handed on
    };
    const Case cases[] = {
        {"CR and TAB dropped", {"Alarm\t 1\r\n"}, {"Alarm 1"}, {"Alarm 1"}},
        {"split over two reads",
         {"Brand Haupt", "strasse\n"},
         {"Brand Hauptstrasse"},
         {"Brand Hauptstrasse"}},
        {"two lines in one read", {"A\nB\n"}, {"A", "B"}, {"A", "B"}},
        {"blank line only logged", {"   \r\n"}, {"   "}, {}},
        {"NULs and blanks only", {QByteArray("\0 \0\n", 4)}, {QString(QChar(0)) + u' ' + QChar(0)}, {}},
        {"NUL inside kept",
         {QByteArray("A\0B\n", 4)},
         {QStringLiteral("A") + QChar(0) + u'B'},
         {QStringLiteral("A") + QChar(0) + u'B'}},
        {"upper half as Windows-1252",
         {"\x80 \xe4\xdf\n"},
         {QString::fromUtf8("€ äß")},
         {QString::fromUtf8("€ äß")}},
        {"untrimmed when delivered", {"  x  \n"}, {"  x  "}, {"  x  "}},
        {"no LF: nothing yet", {"waiting"}, {}, {}},
    };
    // A new assembler for each case keeps an unfinished tail, such as the one in "no LF: nothing
    // yet", from running into the next case.
    for (const Case& c : cases) {
        TMelderLineAssembler a;
        QStringList lines, delivered;
        for (const QByteArray& read : c.reads)
            for (const auto& line : a.feed(read).lines) {
                lines << line.text;
                if (line.delivered)
                    delivered << line.text;
            }
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(delivered, c.delivered) << c.name;
    }
}

// The limit here is 16. A 40-byte read with no LF counts once as a dropped line. The rest of that
// line, up to the next LF in the next read, is also thrown away without a second count, so only
// "next" comes out.
TEST(MelderLines, OverlongLineIsDroppedWholeOnce) {
    TMelderLineAssembler a(16);
    auto r = a.feed(QByteArray(40, 'x'));
    EXPECT_EQ(r.dropped_lines, 1);
    EXPECT_TRUE(r.lines.isEmpty());
    r = a.feed("more of it\nnext\n");
    EXPECT_EQ(r.dropped_lines, 0);
    ASSERT_EQ(r.lines.size(), 1);
    EXPECT_EQ(r.lines[0].text, "next");
}

TEST(MelderIPRecord, Shapes) {
    struct Case {
        const char* name;
        QString block;
        std::optional<TMelderIPRecord> record;
    };
    const Case cases[] = {
        {"five items", "Kopf\r\n12.12.2026 10:00\r\n1234567\r\nBrand Hauptstra~e\r\n",
         TMelderIPRecord{"1234567", QString::fromUtf8("Brand Hauptstraße")}},
        {"two items", "10:00:00  1234567 A Brand Schule\r\n", TMelderIPRecord{"1234567 A", "Brand Schule"}},
        {"two items, first blanks win", "x  123456789-Text  mit  Blanks\r\n",
         TMelderIPRecord{"123456789", "Text  mit  Blanks"}},
        {"no two blanks", "10:00:00 1234567 Brand\r\n", std::nullopt},
        {"three items: two records", "a  123456789 X\r\nb  123456789 Y\r\n", std::nullopt},
        {"short info and no text", "a  1234\r\n", TMelderIPRecord{"1234", ""}},
        {"blanks at the end", "abc  \r\n", TMelderIPRecord{"", ""}},
        {"one item", "kein Zeilenende", std::nullopt},
        {"umlauts in order", QString("k\r\n\r\ni\r\n{|}[\\]~\r\n"),
         TMelderIPRecord{"i", QString::fromUtf8("äöüÄÖÜß")}},
    };
    for (const Case& c : cases) {
        const TMelderIPResult r = melderip_record(c.block, 0);
        EXPECT_EQ(r.record, c.record) << c.name;
        EXPECT_TRUE(r.log.isEmpty()) << c.name;
    }
    // Trace level 6 produces the log lines below, and control characters are shown escaped; at
    // level 0 the log stays empty.
    const TMelderIPResult traced = melderip_record("a  123456789 X\r\n", 6);
    EXPECT_EQ(traced.log, (QStringList{"slist.Count[2]", "Zeile[0]:[a  123456789 X]", "Zeile[1]:[\\x0A]",
                                       "Daten:[123456789]:[X]"}));
}

// WholeBlocks passes on everything up to the last line end of a read, just as it came, so "a
// 1234" waits until "56789 X\r\n" completes it. An LF arriving alone right after a CR-ended block
// is dropped, and this does not count toward dropped. Lines mode passes on finished lines with
// their ends and keeps the unfinished tail.
TEST(BlockTail, WholeBlocksAndLines) {
    struct Case {
        const char* name;
        TBlockTail::Mode mode;
        QList<QByteArray> reads;
        QList<QByteArray> out;
    };
    using M = TBlockTail::Mode;
    const Case cases[] = {
        {"block with line end as it came", M::WholeBlocks, {"a\r\nb\r\n"}, {"a\r\nb\r\n"}},
        {"record split mid line", M::WholeBlocks, {"a  1234", "56789 X\r\n"}, {"a  123456789 X\r\n"}},
        {"LF after a CR-ended block", M::WholeBlocks, {"a\r", "\n", "b\r\n"}, {"a\r", "b\r\n"}},
        {"lines: tail waits", M::Lines, {"L1\r\nL2 ha", "lf\r\n"}, {"L1\r\n", "L2 half\r\n"}},
        {"lines: LF alone ends", M::Lines, {"L1\nL2"}, {"L1\n"}},
        {"lines: bytes above 0x7F unchanged", M::Lines, {"\x80\xff\r\n"}, {"\x80\xff\r\n"}},
    };
    for (const Case& c : cases) {
        TBlockTail t(c.mode);
        QList<QByteArray> out;
        for (const QByteArray& read : c.reads) {
            const auto r = t.feed(read);
            EXPECT_EQ(r.dropped, 0) << c.name;
            if (!r.complete.isEmpty())
                out << r.complete;
        }
        EXPECT_EQ(out, c.out) << c.name;
    }
    // With a bound of 8, a 10-byte read with no line end drops all 10 bytes. The next complete
    // line still comes out on its own.
    TBlockTail bounded(TBlockTail::Mode::Lines, 8);
    EXPECT_EQ(bounded.feed("0123456789").dropped, 10);
    EXPECT_EQ(bounded.feed("ok\n").complete, "ok\n");
}

// The cut is made at the first occurrence of the delimiter, and the two sides are trimmed: " \t12
// ; a;b " gives "12" and "a;b". When the rest is empty, as in "12345;", the alarm text falls back
// to the whole text. When the delimiter is empty or not found, whether through case or through
// absence, the kennung is empty and the alarm text is the whole text.
TEST(MelderCut, Delimiters) {
    struct Case {
        QString text;
        QString delimiter;
        bool found;
        QString kennung;
        QString alarmtext;
    };
    const Case cases[] = {
        {"12345; Brand Hauptstrasse", ";", true, "12345", "Brand Hauptstrasse"},
        {"12345; Brand Hauptstrasse", "#", false, "", "12345; Brand Hauptstrasse"},
        {"A::B", "::", true, "A", "B"},
        {"12345;", ";", true, "12345", "12345;"},
        {"abc", "", false, "", "abc"},
        {"x;y", "Y", false, "", "x;y"},
        {" \t12 ; a;b ", ";", true, "12", "a;b"},
    };
    for (const Case& c : cases) {
        const TMelderCut cut = melder_cut(c.text, c.delimiter);
        EXPECT_EQ(cut.found, c.found) << c.text.toStdString();
        EXPECT_EQ(cut.kennung, c.kennung) << c.text.toStdString();
        EXPECT_EQ(cut.alarmtext, c.alarmtext) << c.text.toStdString();
    }
    // A row of "*" matches even two empty values, a row equal to the second or the third argument
    // matches, and an empty row never matches.
    EXPECT_TRUE(melder_row_matches("*", "", ""));
    EXPECT_TRUE(melder_row_matches("12345", "12345", ""));
    EXPECT_TRUE(melder_row_matches("1234567", "", "1234567"));
    EXPECT_FALSE(melder_row_matches("", "", ""));
    EXPECT_FALSE(melder_row_matches("abc", "ABC", "")); // case-sensitive
}

// Section names map to fixed indices whatever their case, and an unknown or empty name gives -1.
TEST(LardisSections, NamesWithoutRegardToCase) {
    EXPECT_EQ(lardis_section("RadioStatus"), 0);
    EXPECT_EQ(lardis_section("radiostatus"), 0);
    EXPECT_EQ(lardis_section("Mail"), 3);
    EXPECT_EQ(lardis_section("HISTORY"), 9);
    EXPECT_EQ(lardis_section("BOS"), 10);
    EXPECT_EQ(lardis_section(""), -1);
    EXPECT_EQ(lardis_section("foo"), -1);
}

} // namespace
