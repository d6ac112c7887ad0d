// Hexadecimal helpers of the monitord format, Unix time stamps and the stored-expression test.

#include "common/regex/regexpr_error.h"
#include "common/text/hex_text.h"
#include "service/intake/alarm_helpers.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace {

// Each case gives an input, the value HexToInt must return, and whether exactly one log line is
// expected. Every logging case expects 0, so a rejected text can't be told from "0" by its value
// alone.
struct HexIntCase {
    QString text;
    int value;
    bool logs;
};

TEST(HexToInt, ConvertsOrLogsAndGivesZero) {
    // "123456789" is nine digits and too large for 32 bits, so it logs. "0000000001" has ten
    // digits but gives 1, so the limit is on the value, not on the digit count. "FFFFFFFF" gives
    // -1 because all 32 bits are set. A sign ("-1") or a trailing space ("1 ") is rejected.
    const HexIntCase cases[] = {
        {"A", 10, false},        {"ff", 255, false}, {"0", 0, false},         {"7FFFFFFF", 0x7FFFFFFF, false},
        {"FFFFFFFF", -1, false}, {"", 0, true},      {"G", 0, true},          {"1 ", 0, true},
        {"123456789", 0, true},  {"-1", 0, true},    {"0000000001", 1, false}};
    for (const HexIntCase& c : cases) {
        QStringList lines;
        // The lambda appends every log line to this case's list. The ASSERT below then fails if a
        // case logs twice, and because it is an ASSERT it ends the whole loop at the first bad
        // case.
        EXPECT_EQ(HexToInt(c.text, [&](const QString& l) { lines << l; }), c.value) << c.text.toStdString();
        ASSERT_EQ(lines.size(), c.logs ? 1 : 0) << c.text.toStdString();
        if (c.logs) {
            EXPECT_TRUE(lines.first().startsWith("!!! HexToInt [")) << lines.first().toStdString();
            EXPECT_TRUE(lines.first().endsWith("]"));
        }
    }
    EXPECT_EQ(HexToInt("G"), 0); // without a log callback
}

TEST(HexToString, DecodesPairsFromTheLeft) {
    QStringList lines;
    const auto log = [&](const QString& l) { lines << l; };
    EXPECT_EQ(HexToString("48656C6C6F", log), "Hello");
    EXPECT_EQ(HexToString("414", log), "A"); // odd last digit ignored
    EXPECT_EQ(HexToString("", log), "");
    // Both letter cases are accepted. Each byte value becomes the character with the same code
    // point, so E4 gives "ä" and FC gives "ü".
    EXPECT_EQ(HexToString("e4FC", log), QString::fromUtf8("äü")); // codes 128 to 255
    EXPECT_TRUE(lines.isEmpty());
    // The first pair is already invalid, so nothing is decoded. Decoding stops at a bad pair and
    // keeps what came before it: "41424X43" gives "AB" and the later "43" is never read. Each call
    // logs one line, which makes two in all.
    EXPECT_EQ(HexToString("4G", log), "");
    EXPECT_EQ(HexToString("41424X43", log), "AB");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("!!! HexToString [")) << lines[0].toStdString();
}

TEST(UnixToDatetime, UtcAndLocalTimeOfTheSameMoment) {
    const QDateTime utc = unix_to_datetime(1700000000u, false);
    EXPECT_EQ(utc.timeSpec(), Qt::UTC);
    EXPECT_EQ(utc.toString("yyyy-MM-dd hh:mm:ss"), "2023-11-14 22:13:20");
    const QDateTime local = unix_to_datetime(1700000000u, true);
    // Only the time spec differs from the UTC value. The epoch second is the same, so this check
    // holds in any local zone.
    EXPECT_EQ(local.toSecsSinceEpoch(), 1700000000);
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    // The largest unsigned 32-bit value stays positive (no wrap into 1901).
    EXPECT_EQ(unix_to_datetime(0xFFFFFFFFu, false).date().year(), 2106);
    EXPECT_EQ(unix_to_datetime(0u, false).toString("yyyy-MM-dd hh:mm:ss"), "1970-01-01 00:00:00");
}

TEST(CheckRegex, SearchesUnanchoredWithTheDefaultModifiers) {
    EXPECT_TRUE(check_regex("F 3 Brand Hauptstr.", "Brand"));
    EXPECT_FALSE(check_regex("F 3 brand", "Brand")); // case-sensitive by default
    // A single dot covers only one of CR and LF, so "1.Zeile2" cannot cross the two-character line
    // break.
    EXPECT_TRUE(check_regex("Zeile1\r\nZeile2", "1.Zeile2") == false);
    EXPECT_TRUE(check_regex("Zeile1\r\nZeile2", "1..Zeile2")); // the dot takes CR and LF
    // An empty pattern matches any subject.
    EXPECT_TRUE(check_regex("Einsatz", ""));
    // An invalid pattern throws TRegExprError instead of returning false.
    EXPECT_THROW(check_regex("x", "(unclosed"), TRegExprError);
}

} // namespace
