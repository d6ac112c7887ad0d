// The regular-expression adapter: stored expressions (TRegExpr syntax) and the text-processing
// profile, run against real texts.

#include "common/regex/regexpr.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace {

// expression and modifiers use the stored syntax. whole is checked only when matches is true.
struct MatchCase {
    const char* name;
    QString expression;
    QString modifiers;
    QString text;
    bool matches;
    QString whole; // the first match, when it matches
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredExpression : public ::testing::TestWithParam<MatchCase> {};

// The rows also fix these rules: an unknown escape such as \i is the plain letter, \x{...} gives a
// character by its hex code, and \w covers umlauts. Under i, straße matches Straße but not
// STRASSE. (?i) inside a class is literal text.
TEST_P(StoredExpression, FindsFirstMatch) {
    const MatchCase& c = GetParam();
    // match and exec must agree on whether there is a match.
    const TRegExpr re(c.expression, c.modifiers);
    const QRegularExpressionMatch m = re.match(c.text);
    EXPECT_EQ(m.hasMatch(), c.matches);
    EXPECT_EQ(re.exec(c.text), c.matches);
    if (c.matches) {
        EXPECT_EQ(m.captured(0), c.whole);
    }
}

// Three lines joined by CR LF, used by the cases on ^ and $.
const QString crlf = QStringLiteral("eins\r\nzwei\r\ndrei");

// In the stored syntax the dot matches CR and LF unless s is turned off, and matching is
// case-sensitive and greedy. $ without m means only the end of the text. With -g every quantifier
// turns lazy and an explicitly lazy one turns greedy, so <.+?> then takes all of <a><b>. With m, ^
// and $ stand at CR, LF and CR LF, but never between the CR and LF of one pair.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredExpression,
    ::testing::Values(MatchCase{"dot_matches_line_ends", "A.B", "", "A\nB", true, "A\nB"},
                      MatchCase{"dot_matches_cr", "A.B", "", "A\rB", true, "A\rB"},
                      MatchCase{"s_off_dot_stops_at_lf", "A.B", "-s", "A\nB", false, ""},
                      MatchCase{"s_off_dot_stops_at_cr", "A.B", "-s", "A\rB", false, ""},
                      MatchCase{"inline_s_off", "(?-s)A.B", "", "A\rB", false, ""},
                      MatchCase{"case_sensitive_default", "alarm", "", "ALARM", false, ""},
                      MatchCase{"modifier_i", "alarm", "i", "ALARM", true, "ALARM"},
                      MatchCase{"inline_i", "(?i)alarm", "", "ALARM", true, "ALARM"},
                      MatchCase{"inline_i_scoped", "(?i:a)B", "", "Ab", false, ""},
                      MatchCase{"inline_i_scoped_match", "(?i:a)B", "", "AB", true, "AB"},
                      MatchCase{"umlaut_case_insensitive", "straße über", "i", "STRASSE ÜBER Straße Über",
                                true, "Straße Über"},
                      MatchCase{"word_matches_umlauts", "^\\w+$", "", QString::fromUtf8("Müller"), true,
                                QString::fromUtf8("Müller")},
                      MatchCase{"dollar_without_m_is_end_of_text", "zwei$", "", crlf, false, ""},
                      MatchCase{"m_dollar_before_crlf", "zwei$", "m", crlf, true, "zwei"},
                      MatchCase{"m_caret_after_crlf", "^drei", "m", crlf, true, "drei"},
                      MatchCase{"m_caret_after_lone_cr", "^b", "m", "a\rb", true, "b"},
                      MatchCase{"m_caret_not_between_cr_and_lf", "^$", "m", "a\r\nb", false, ""},
                      MatchCase{"m_off_caret_only_at_start", "^zwei", "", crlf, false, ""},
                      MatchCase{"inline_m", "(?m)^zwei$", "", crlf, true, "zwei"},
                      MatchCase{"greedy_default", "<.+>", "", "<a><b>", true, "<a><b>"},
                      MatchCase{"g_off_lazy", "<.+>", "-g", "<a><b>", true, "<a>"},
                      MatchCase{"inline_g_off", "(?-g)<.+>", "", "<a><b>", true, "<a>"},
                      MatchCase{"g_off_explicit_lazy_turns_greedy", "<.+?>", "-g", "<a><b>", true, "<a><b>"},
                      MatchCase{"modifier_x", "a b # comment", "x", "ab", true, "ab"},
                      MatchCase{"inline_x", "(?x) a b", "", "ab", true, "ab"},
                      MatchCase{"r_accepted", "(?r)abc", "r", "xabcx", true, "abc"},
                      MatchCase{"unknown_escape_is_letter", "(.*Update.*)\\i", "", "Intelligence-Update ix",
                                true, "Intelligence-Update i"},
                      MatchCase{"escape_in_class", "[\\i\\d]+", "", "x1i2", true, "1i2"},
                      MatchCase{"hex_escape", "\\x{0002}..\\x{0005}.\\x{0003}", "",
                                QStringLiteral("a\x02xy\x05z\x03"), true, QStringLiteral("\x02xy\x05z\x03")},
                      MatchCase{"port_rule", "port[0-9]{2}", "gm", "/port07/port1", true, "port07"},
                      MatchCase{"unanchored_search", "12345", "", "RIC 0012345 Text", true, "12345"},
                      MatchCase{"modifier_letters_in_class_untouched", "[(?i)]+", "", "?i)", true, "?i)"}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// Each bad pattern must throw a std::runtime_error whose text holds the pattern plus more than 25
// further characters, so the message explains more than the pattern itself.
TEST(StoredExpressionErrors, InvalidExpressionRaisesWithPatternAndError) {
    for (const QString& bad : {QStringLiteral("(abc"), QStringLiteral("[z-a]"), QStringLiteral("a{2,1}"),
                               QStringLiteral("*x"), QStringLiteral("abc\\")}) {
        try {
            TRegExpr re(bad);
            // Reached only if the constructor accepted the pattern.
            ADD_FAILURE() << "no failure for " << bad.toStdString();
        } catch (const std::runtime_error& e) {
            const QString what = QString::fromStdString(e.what());
            EXPECT_TRUE(what.contains(bad)) << what.toStdString();
            EXPECT_GT(what.size(), bad.size() + 25) << what.toStdString();
        }
    }
    // An unknown modifier letter is refused like a bad pattern, and the pcre profile refuses bad
    // patterns too.
    EXPECT_THROW(TRegExpr("abc", "q"), TRegExprError);
    EXPECT_THROW(TRegExpr::pcre("(a"), TRegExprError);
}

// templ is the replacement template, and result is the text after every match has been replaced.
struct ReplaceCase {
    const char* name;
    QString expression;
    QString modifiers;
    QString text;
    QString templ;
    QString result;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.name;
}

class TemplateReplace : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(TemplateReplace, ExpandsEveryMatch) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(TRegExpr(c.expression, c.modifiers).replace(c.text, c.templ), c.result);
}

// $ takes one digit only, so $10 is group 1 followed by 0. Two-digit groups need braces, so
// ${11}${1}0 on the eleven groups gives k, a and 0. $0 and $& stand for the whole match. Groups
// that did not take part or do not exist give nothing. \1 stays literal, \$ writes a dollar, and a
// $ or ${ that starts no reference is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, TemplateReplace,
    ::testing::Values(ReplaceCase{"swap_groups", "(\\w+) (\\w+)", "", "Hans Meier", "$2, $1", "Meier, Hans"},
                      ReplaceCase{"whole_match_dollar0", "\\d+", "", "a1b22", "<$0>", "a<1>b<22>"},
                      ReplaceCase{"whole_match_ampersand", "\\d+", "", "a1b22", "[$&]", "a[1]b[22]"},
                      ReplaceCase{"braced_group", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "", "abcdefghijk",
                                  "${11}${1}0", "ka0"},
                      ReplaceCase{"single_digit_only", "(a)", "", "a", "$10", "a0"},
                      ReplaceCase{"missing_group_empty", "(a)|(b)", "", "b", "[$1][$2][$7]", "[][b][]"},
                      ReplaceCase{"backslash_one_is_literal", "(a)", "", "a", "\\1", "\\1"},
                      ReplaceCase{"escaped_dollar", "(a)", "", "a", "\\$1=$1", "$1=a"},
                      ReplaceCase{"lone_dollar_kept", "x", "", "x", "5$ ${", "5$ ${"},
                      ReplaceCase{"multi_line_correction", "^Str\\.", "m", "Hauptstr.\nStr. 5", "Straße",
                                  "Hauptstr.\nStraße 5"},
                      ReplaceCase{"no_match_unchanged", "zzz", "", "abc", "$0", "abc"}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

// The second match starts at 10, after the nine characters of the first match and the blank.
TEST(StoredExpressionUse, FindAllGivesCapturesAndPositions) {
    const TRegExpr re("(\\d{7}):(\\w)");
    const auto matches = re.findAll("1234567:a 7654321:b");
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(matches[0].captured(1), "1234567");
    EXPECT_EQ(matches[1].captured(2), "b");
    EXPECT_EQ(matches[1].capturedStart(0), 10);
    EXPECT_EQ(matches[1].capturedLength(1), 7);
}

// Empty pieces are kept, including the one after a trailing separator, so a;;b; gives four pieces.
// Text without a separator comes back whole.
TEST(StoredExpressionUse, SplitKeepsEmptyPieces) {
    const TRegExpr re(";");
    EXPECT_EQ(re.split("a;;b;"), QStringList({"a", "", "b", ""}));
    EXPECT_EQ(re.split("abc"), QStringList({"abc"}));
}

// pcre compiles in the text-processing profile. It is case-insensitive, so stichwort finds
// Stichwort and A.B finds a-b. It is multi-line, so ^ matches after CR LF and $ before it. Its dot
// does not match LF.
TEST(TextProcessingProfile, CaseInsensitiveMultiLineNoDotAll) {
    const TRegExpr re = TRegExpr::pcre("^stichwort: (.*)$");
    const QString text = "EINSATZ\r\nStichwort: Brand 3\r\nOrt: X";
    const QRegularExpressionMatch m = re.match(text);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(m.captured(1), "Brand 3"); // the dot stops at CR LF
    EXPECT_FALSE(TRegExpr::pcre("a.b").exec("a\nb"));
    EXPECT_TRUE(TRegExpr::pcre("A.B").exec("xa-b"));
    // PCRE syntax as it stands: an unknown escape is an error there.
    EXPECT_THROW(TRegExpr::pcre("\\i"), TRegExprError);
}

} // namespace

// Each case runs through both the stored syntax and the pcre profile. The two cases that carry
// their own (*LIMIT_MATCH=...) still find nothing at 22, as does the one that adds (*UCP) and
// (*NO_JIT). A limit written in the pattern therefore cannot lift the bound.
TEST(MatchBound, BacktrackingBeyondTheBoundFindsNothingAndThePatternCannotRaiseIt) {
    // The first alternative backtracks through 2^n ways before it fails, the second then matches:
    // 2^8 steps stay within the bound, 2^22 go beyond it (and stay within PCRE2's own limit).
    const QString expression = QStringLiteral("^(?:(a|a)*d|a*c)");
    struct Case {
        QString expression;
        int as;
        bool found;
    };
    const Case cases[] = {
        {expression, 8, true},
        {expression, 22, false},
        {QStringLiteral("(*LIMIT_MATCH=10000000)") + expression, 22, false},
        {QStringLiteral("(*UCP)(*LIMIT_MATCH=10000000)(*NO_JIT)") + expression, 22, false},
    };
    for (const Case& c : cases) {
        // The text is the given number of a's followed by c; 8 gives aaaaaaaac, which only the
        // second alternative matches.
        const QString text = QString(c.as, QLatin1Char('a')) + QLatin1Char('c');
        EXPECT_EQ(TRegExpr(c.expression).exec(text), c.found) << c.expression.toStdString() << " " << c.as;
        EXPECT_EQ(TRegExpr::pcre(c.expression).exec(text), c.found)
            << c.expression.toStdString() << " " << c.as;
    }
    // A backtracking verb at the start is no setting: the bound goes before it.
    EXPECT_EQ(TRegExpr(QStringLiteral("(*FAIL)|b")).match(QStringLiteral("ab")).capturedStart(), 1);
    // (*UCP) is 6 characters and a stands at index 6, so position 7 is the stray ). The position
    // is counted in the pattern as it was given.
    try {
        TRegExpr(QStringLiteral("(*UCP)a)"));
        ADD_FAILURE() << "no failure";
    } catch (const TRegExprError& e) {
        EXPECT_TRUE(e.error().endsWith(QStringLiteral("near position 7"))) << e.error().toStdString();
    }
}
