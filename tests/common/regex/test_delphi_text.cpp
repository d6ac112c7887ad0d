// Text helpers: trimming of control characters, line lists and field lists.

#include "common/text/delphi_text.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace {

TEST(DelphiTrim, RemovesEveryCharacterUpToTheBlank) {
    // The length 21 is passed so that the trailing NUL is kept. Every character up to and
    // including the blank is trimmed, control characters too.
    const QString raw = QString::fromLatin1("\x01\t \r\nText mit Leer \x1f\x00", 21);
    EXPECT_EQ(delphi_trim(raw), "Text mit Leer");
    EXPECT_EQ(delphi_trim_left(raw), QString::fromLatin1("Text mit Leer \x1f\x00", 16));
    EXPECT_EQ(delphi_trim_right(raw), QStringLiteral("\x01\t \r\nText mit Leer"));
    // U+00A0 lies above the blank, so it is kept even though it is a space.
    EXPECT_EQ(delphi_trim(QStringLiteral("\u00a0x\u00a0")), QStringLiteral("\u00a0x\u00a0"));
    EXPECT_EQ(delphi_trim(" \t "), "");
    EXPECT_EQ(delphi_trim(""), "");
}

struct LinesCase {
    const char* name;
    QString text;
    QStringList lines;
};

// gtest prints a case by its name rather than by its contents.
void PrintTo(const LinesCase& c, std::ostream* os) {
    *os << c.name;
}

class DelphiLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(DelphiLines, CutsAtCrLfAndCrLf) {
    EXPECT_EQ(delphi_lines(GetParam().text), GetParam().lines);
}

// CR, LF and CR LF each end a line. An end after the last line adds no empty line, LF followed by
// CR counts as two ends, and a lone CR LF gives one empty line.
INSTANTIATE_TEST_SUITE_P(Table, DelphiLines,
                         ::testing::Values(LinesCase{"empty", "", {}},
                                           LinesCase{"one_without_end", "a", {"a"}},
                                           LinesCase{"end_adds_no_line", "a\r\n", {"a"}},
                                           LinesCase{"mixed_ends", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
                                           LinesCase{"two_ends_empty_line", "a\r\n\r\nb", {"a", "", "b"}},
                                           LinesCase{"lf_cr_is_two_ends", "a\n\rb", {"a", "", "b"}},
                                           LinesCase{"only_line_end", "\r\n", {""}}),
                         [](const ::testing::TestParamInfo<LinesCase>& info) {
                             // Each case's name becomes the suffix of its test name, so names must
                             // be valid identifiers.
                             return std::string(info.param.name);
                         });

// The separator ends a field the way a line end ends a line. A trailing one adds no field, a lone
// one gives one empty field, and line ends inside the text also split.
TEST(DelphiSplitFields, SeparatorsReadAsLines) {
    EXPECT_EQ(delphi_split_fields("a\tb\t", u'\t'), QStringList({"a", "b"}));
    EXPECT_EQ(delphi_split_fields("a\t\tb", u'\t'), QStringList({"a", "", "b"}));
    EXPECT_EQ(delphi_split_fields("", u'\t'), QStringList());
    EXPECT_EQ(delphi_split_fields("a\nb:c", u':'), QStringList({"a", "b", "c"}));
    EXPECT_EQ(delphi_split_fields(":", u':'), QStringList({""}));
}

} // namespace
