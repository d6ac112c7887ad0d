// The work list of a recognition kind: the line breaks, the search and stop texts, the kind's
// expression, MULTILINE and the blocks of a line-based kind. Pure functions, no database.

#include "common/regex/regexpr_error.h"
#include "service/intake/texterkennung/te_work_lines.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace {

TEST(TexterkennungLines, LineBreaksInTableOrder) {
    struct Case {
        int id;
        QString text;
        QStringList lines;
    };
    // Id 0 splits on CRLF, CR and LF alike. Inner empty lines stay and a trailing empty line is
    // dropped. Id 2 splits on ", ", so "Musterstadt,Weg" without a space stays whole.
    const Case cases[] = {
        {0, "a\r\nb\rc\nd\r\n", {"a", "b", "c", "d"}},
        {0, "a\r\n\r\nb", {"a", "", "b"}},
        {1, "a|b||c|", {"a", "b", "", "c"}},
        {2, "Feuer, Musterstadt,Weg", {"Feuer", "Musterstadt,Weg"}},
        {3, "B3 Feuer  Ort", {"B3", "Feuer", "", "Ort"}},
        {4, "a||b|c", {"a", "b|c"}},
        {5, "$1 Feuer $BLOCK Ort", {"$1 Feuer ", " Ort"}}, // "$BLOCK" is literal text here
        {6, "a\r\nb", {"a\r\nb"}},                         // unknown id: empty separator, one line
        {-1, "a|b", {"a|b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texterkennung_check_lines(c.text, alarm_texterkennung_get_linebreak_from_id(c.id)), c.lines)
            << c.id;
    // Only id 5 maps to "$BLOCK"; an id past the table gives an empty separator.
    EXPECT_EQ(alarm_texterkennung_get_linebreak_from_id(5), "$BLOCK");
    EXPECT_EQ(alarm_texterkennung_get_linebreak_from_id(7), "");
}

TEST(TexterkennungLines, TextSearchWorkList) {
    // The third line holds "ENDE" mid-line and the fifth is "ENDE" alone, so a stop text can cut a
    // line part way or leave an empty one.
    const QStringList lines{"ILS Musterstadt", "Einsatz: B3 Feuer", "Ort: Weg 1 ENDE Rest", "Meldung 2",
                            "ENDE"};
    struct Case {
        const char* name;
        QString searchtext;
        QString stoptext;
        QString regex;
        bool multiline;
        // hit can be true with an empty work list, as when the stop text is missing from a single
        // search line.
        bool hit;
        QStringList work;
        const char* logged; // a line the walk writes, or nullptr
    };
    // In "stop in the search line", "ENDE" starts at 0-based index 11 of "Ort: Weg 1 ENDE Rest".
    // It is logged as Pos:[12] and the line is cut before it to "Ort: Weg 1 ". A stop at the very
    // start of a line logs Pos:[1] and leaves "".
    const Case cases[] = {
        // a search text without stop text: the search list is the work list
        {"search line alone", "Einsatz:", "", "", false, true, {"Einsatz: B3 Feuer"}, nullptr},
        {"search lines to the end", "Einsatz:", "", "", true, true, lines.mid(1), nullptr},
        {"search is case-sensitive", "einsatz:", "", "", false, false, {}, nullptr},
        {"stop in the search line",
         "Ort:",
         "ENDE",
         "",
         false,
         true,
         {"Ort: Weg 1 "},
         "STOPTEXT [ENDE] gefunden Pos:[12][Ort: Weg 1 ]"},
        {"stop missing in the one search line",
         "Einsatz:",
         "ENDE",
         "",
         false,
         true,
         {},
         "STOPTEXT [ENDE] nicht gefunden"},
        {"stop across lines",
         "Einsatz:",
         "ENDE",
         "",
         true,
         true,
         {"Einsatz: B3 Feuer", "Ort: Weg 1 "},
         "STOPTEXT [ENDE] gefunden Pos:[12][Ort: Weg 1 ]"},
        {"stop missing across lines", "Einsatz:", "FEHLT", "", true, true, lines.mid(1),
         "STOPTEXT [FEHLT] nicht gefunden"},
        {"stop at the start of a line",
         "Meldung",
         "ENDE",
         "",
         true,
         true,
         {"Meldung 2", ""},
         "STOPTEXT [ENDE] gefunden Pos:[1][]"},
        {"expression", "", "", "B\\d", false, true, {"Einsatz: B3 Feuer"}, nullptr},
        {"expression to the end", "", "", "^Ort", true, true, lines.mid(2), nullptr},
        {"first line that either finds", "Meldung", "", "Feuer", false, true, {"Einsatz: B3 Feuer"}, nullptr},
        {"stop text without search text is not read",
         "",
         "ENDE",
         "Feuer",
         false,
         true,
         {"Einsatz: B3 Feuer"},
         nullptr},
        {"nothing found", "Brand", "", "xyz", true, false, {}, nullptr},
        {"neither search text nor expression", "", "", "", true, false, {}, nullptr},
    };
    for (const Case& c : cases) {
        TTypTexterkennung kind;
        kind.searchtext = c.searchtext;
        kind.stoptext = c.stoptext;
        kind.regex = c.regex;
        kind.multiline = c.multiline;
        QStringList log;
        // Debug level 1 makes the walk write the lines that the logged field checks.
        const auto work = texterkennung_text_work_list(kind, lines, 1, [&](const QString& l) { log << l; });
        EXPECT_EQ(work.hit, c.hit) << c.name;
        EXPECT_EQ(work.lines, c.work) << c.name;
        if (c.logged) {
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << c.name << "\n"
                                                                   << log.join('\n').toStdString();
        }
    }
}

// A kind expression that fails to compile raises TRegExprError instead of giving an empty result.
TEST(TexterkennungLines, KindExpressionThatDoesNotCompileRaises) {
    TTypTexterkennung kind;
    kind.regex = "(unclosed";
    EXPECT_THROW(texterkennung_text_work_list(kind, {"a"}, 0, [](const QString&) {}), TRegExprError);
}

TEST(TexterkennungLines, LineBasedBlocks) {
    // Blocks start at "$1", "$2" and "$3". The line field picks a block by 0-based index, and
    // block 0 is split again at its CRLF into two work lines.
    const QString text = "$1B3 Feuer\r\nGroßbrand$2Musterstadt$3Weg 1";
    struct Case {
        int linebreaktyp;
        int line;
        bool hit;
        QStringList work;
    };
    // Index 3 or -1 lies outside the three blocks, so nothing is found.
    const Case cases[] = {
        {5, 0, true, {"B3 Feuer", "Großbrand"}},
        {5, 2, true, {"Weg 1"}},
        {5, 3, false, {}},
        {5, -1, false, {}},
        {0, 0, false, {}}, // only the "$BLOCK" line break
        {1, 1, false, {}},
    };
    for (const Case& c : cases) {
        TTypTexterkennung kind;
        // Typ 1 marks a line-based kind. Only linebreaktyp 5, the "$BLOCK" break, yields blocks.
        kind.typ = 1;
        kind.linebreaktyp = c.linebreaktyp;
        kind.line = c.line;
        QStringList log;
        const auto work = texterkennung_block_work_list(kind, text, [&](const QString& l) { log << l; });
        EXPECT_EQ(work.hit, c.hit) << c.linebreaktyp << "/" << c.line;
        EXPECT_EQ(work.lines, c.work) << c.linebreaktyp << "/" << c.line;
        // "Zeile n" is logged exactly for linebreaktyp 5, even when the index is out of range.
        EXPECT_EQ(log.contains(QStringLiteral("Zeile %1").arg(c.line)), c.linebreaktyp == 5);
    }
}

TEST(TexterkennungLines, SearchTextRemovedIgnoringCase) {
    // Every match goes, whatever its case, and the spaces around it stay: "ALARM: B3 alarm:"
    // becomes " B3 ".
    EXPECT_EQ(texterkennung_remove_searchtext({"ALARM: B3 alarm:", "Ort"}, "Alarm:"),
              (QStringList{" B3 ", "Ort"}));
}

} // namespace
