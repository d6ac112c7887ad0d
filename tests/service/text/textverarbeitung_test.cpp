// Text processing: the lines of each delimiter, the dollar blocks, the keyword and expression
// extraction, the assignment list, whole configurations on a real database, and the SDS
// forwarding's use of the result.
#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/regex/regexpr_error.h"
#include "service/core/alarms/audio_file_list.h"
#include "service/forwarding/api_forwarding.h"
#include "service/intake/text/textverarbeitung.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace {

// An SDS of the matched row 1 as the dispatcher hands it to the forwarding.
TSDS_API_QueueObject sds_row(const QString& calling, const QString& text) {
    // Fsdsid 1 matches the SDSID 1 of the api_sds rows the tests insert, and called identity
    // "2002" is what the placeholder test expects for "[CalledIdent]".
    TSDS_API_QueueObject item{{.Fservice = "12",
                               .Fprotocol = "130",
                               .Fcalling_identity = calling,
                               .Fcalling_identity_type = "1",
                               .Fcalled_identity = "2002",
                               .Fcalled_identity_type = "1",
                               .Ftext = text}};
    item.Fsdsid = 1;
    item.Frequestapp = asTETRA;
    return item;
}

// Each case is text, delimiter, expected lines and the separator the result keeps: "$BLOCK" and
// "CRLF" keep "\r\n", another delimiter keeps itself, and an empty delimiter leaves the whole text
// as one line with an empty separator.
TEST(TextLines, EachDelimiter) {
    struct Case {
        const char* text;
        const char* delimiter;
        QStringList lines;
        const char* separator;
    };
    // With "$BLOCK" a missing block is skipped rather than left empty: "$1Alarm $3Ort" gives two
    // lines, not three. A trailing delimiter adds no empty line ("A||B||"), but a leading one does
    // ("||A"). "CRLF" splits at "\r\n", "\r" and "\n" alike.
    const Case cases[] = {
        {"$1Alarm $2Brand $3Hauptstrasse 5", "$BLOCK", {"Alarm ", "Brand ", "Hauptstrasse 5"}, "\r\n"},
        // Without "$2" block 1 runs to the end; block 3 is the second line.
        {"$1Alarm $3Ort", "$BLOCK", {"Alarm $3Ort", "Ort"}, "\r\n"},
        // "$1" is found at the start of "$10".
        {"$10zehn", "$BLOCK", {"0zehn", "zehn"}, "\r\n"},
        {"$9neun$10zehn$11elf", "$BLOCK", {"0zehn$11elf", "neun", "zehn", "elf"}, "\r\n"},
        {"a\r\nb\rc\nd\r\n", "CRLF", {"a", "b", "c", "d"}, "\r\n"},
        {"A||B||", "||", {"A", "B"}, "||"},
        {"||A", "||", {"", "A"}, "||"},
        {"A, B,C", ", ", {"A", "B,C"}, ", "},
        {"ganz ein Text", "", {"ganz ein Text"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TTextLines lines =
            textverarbeitung_lines(QString::fromUtf8(c.text), QString::fromUtf8(c.delimiter));
        EXPECT_EQ(lines.lines, c.lines);
        EXPECT_EQ(lines.separator, QString::fromUtf8(c.separator));
    }
    // Blocks 9 and 10 end just before "$10" and "$11".
    const QStringList blocks = split_dollar_blocks("$9neun$10zehn$11elf");
    EXPECT_EQ(blocks.mid(1), (QStringList{"neun", "zehn", "elf"}));
    // joined puts the separator after every line, the last included, so "a","b" with "||" gives
    // "a||b||".
    EXPECT_EQ((TTextLines{{"a", "b"}, "||"}).joined(), "a||b||");
}

// The keyword's line is found; remove strips the keyword and its blank, and a stop keyword ends
// the text just before it, across lines joined by the separator and trimmed at the end, as the
// "Weg" case yields "...\r\nStrasse:". A stop keyword that is absent or lies before the start
// gives an empty text, not the rest of the message.
TEST(GetTextFromList, WithAndWithoutStopKeyword) {
    const TTextLines lines{{"Stichwort: B3 Feuer", "Ort: Musterstadt", "Strasse: Weg 1"}, "\r\n"};
    struct Case {
        const char* keyword;
        bool remove;
        const char* stop;
        const char* expected;
    };
    const Case cases[] = {
        {"Ort:", false, "", "Ort: Musterstadt"},
        {"Ort:", true, "", "Musterstadt"},
        {"fehlt", true, "", ""},
        {"Stichwort:", true, "Ort:", "B3 Feuer"},
        {"Stichwort:", false, "Ort:", "Stichwort: B3 Feuer"},
        {"Stichwort:", true, "Weg", "B3 Feuer\r\nOrt: Musterstadt\r\nStrasse:"},
        {"Ort:", true, "Stichwort", ""}, // the stop keyword lies before the start
        {"Ort:", true, "fehlt", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get_text_from_list(lines, c.keyword, c.remove, c.stop), QString::fromUtf8(c.expected))
            << c.keyword;
}

// "^" matches at each line start and without regard to case, as the lower-case second line shows;
// with groups, the groups of every match are joined ("BrandWasser", "a1b2"), without groups only
// the last whole match is kept ("54321"). No match gives empty and a pattern that does not compile
// throws TRegExprError.
TEST(RegexGroups, LastMatchOrEveryGroup) {
    EXPECT_EQ(regex_groups("Stichwort: Brand\nstichwort: Wasser", "^Stichwort: (\\w+)"), "BrandWasser");
    EXPECT_EQ(regex_groups("PLZ 12345 und 54321", "\\d{5}"), "54321");
    EXPECT_EQ(regex_groups("a1b2", "([a-z])(\\d)"), "a1b2");
    EXPECT_EQ(regex_groups("nichts", "\\d+"), "");
    EXPECT_THROW(regex_groups("x", "(offen"), TRegExprError);
}

TEST(AssignmentList, ReplaceRemoveAndNamesWithoutCase) {
    TAssignmentList list;
    list.set("I_ORT", "Musterstadt");
    list.set("I_STICHWORT", "B3");
    // Names compare without case: this replaces the I_ORT entry in its first place and takes on
    // the new spelling, as lines() shows.
    list.set("i_ort", "Beispielhausen");
    EXPECT_EQ(list.lines(), (QStringList{"i_ort=Beispielhausen", "I_STICHWORT=B3"}));
    EXPECT_EQ(list.value("I_Ort"), "Beispielhausen");
    // Setting an empty value removes the entry, and value() of an absent name is empty.
    list.set("I_ORT", "");
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.value("I_ORT"), "");
    // An empty value for a name not yet present adds nothing.
    list.set("I_PLZ", "");
    EXPECT_EQ(list.count(), 1);
    // Only the first "=" separates name and value in lines(), so a value holding "=" comes back
    // whole.
    list.set("I_BEMERKUNG", "a=b");
    EXPECT_EQ(list.value("i_bemerkung"), "a=b");
}

// Each test writes configurations into the tables textverarbeitung and textverarbeitung_zeile of
// the fake context's database and runs tv against them.
class Configurations : public ::testing::Test {
protected:
    // Inserts one row of the given columns and answers its ID.
    int insert(const QString& table, const QVariantMap& values) {
        // A QVariantMap iterates its keys in sorted order, so the column names and their ":name"
        // parameters stay in the same order.
        QStringList names;
        QStringList params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            names << it.key();
            params << ":" + it.key();
        }
        ctx.sql(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), params.join(", ")),
            values);
        // The new row's ID is taken as the table's highest ID, which holds while rows are only
        // inserted.
        return ctx.database().query("SELECT MAX(ID) AS N FROM " + table).value(0).value("N").toInt();
    }
    int config(const QString& delimiter, const QString& parameter, QVariantMap columns = {}, int aktiv = 1,
               int use_coordinates = 1) {
        // These four columns override entries of the same name in columns, because QMap::insert
        // replaces existing keys.
        columns.insert({{"DELIMITER", delimiter},
                        {"PARAMETER", parameter},
                        {"AKTIV", aktiv},
                        {"USE_COORDINATES", use_coordinates}});
        return insert("textverarbeitung", columns);
    }
    // TYP 0 takes the 1-based LINE, TYP 1 takes a keyword's text with optional STARTKEYWORD and
    // STOPKEYWORD, TYP 2 takes a regular expression's result; ZUORDNUNG names the assignment the
    // result goes into.
    void rule(int configid, int typ, const QString& zuordnung, QVariantMap columns, int aktiv = 1) {
        columns.insert({{"CONFIGID", configid},
                        {"TYP", typ},
                        {"ZUORDNUNG", zuordnung},
                        {"AKTIV", aktiv},
                        {"BEZEICHNUNG", "Regel"}});
        insert("textverarbeitung_zeile", columns);
    }

    FakePipelineContext ctx;
    TTextverarbeitung tv{ctx};
};

// Four lines, so LINE rules 1 to 4 are inside the message and 0 or 5 are outside.
const QString kMessage = QStringLiteral("B3 Feuer\r\nMusterstadt\r\nWeg 1\r\nPLZ 12345");

// PARAMETER is a "|"-separated list: part and trenner items build the nachricht in order,
// zuordnung items name the assignments for the result fields, and quoting an item keeps its
// separator's trailing blank.
TEST_F(Configurations, ParameterListBuildsMessageAndFields) {
    const int id =
        config("CRLF", "part1=I_STICHWORT|trenner1=CRLF|part2=I_ORT|\"trenner2=, \"|part3=I_STRASSE|"
                       "zuordnung_stichwort=I_STICHWORT|zuordnung_ort=I_ORT|zuordnung_plz=I_PLZ|"
                       "zuordnung_bemerkung=I_STICHWORT|zuordnung_koordianten=I_ORT");
    rule(id, 0, "I_STICHWORT", {{"LINE", 1}});
    rule(id, 0, "I_ORT", {{"LINE", 2}});
    rule(id, 0, "I_STRASSE", {{"LINE", 3}});
    // The pattern is lower case yet matches "PLZ 12345", and only its group "12345" is stored.
    rule(id, 2, "I_PLZ", {{"KEYWORD", "plz (\\d+)"}});
    rule(id, 0, "I_OBJEKT", {{"LINE", 9}}, 0); // inactive
    const Ttextverarbeitung_result r = tv.textverarbeitung_get_nachricht(kMessage, id);
    EXPECT_EQ(r.nachricht, "B3 Feuer\r\nMusterstadt, Weg 1");
    EXPECT_EQ(r.zuordnung_stichwort, "B3 Feuer");
    EXPECT_EQ(r.zuordnung_ort, "Musterstadt");
    EXPECT_EQ(r.zuordnung_plz, "12345");
    EXPECT_EQ(r.zuordnung_bemerkung, "B3 Feuer");
    EXPECT_TRUE(r.zuordnung_koordinaten.isEmpty()); // stored, not read
    EXPECT_TRUE(r.use_coordinates);
    EXPECT_EQ(ctx.lines_equal("nutze Parameter-Values"), 1);
    EXPECT_EQ(ctx.lines_equal("Nachricht Zeilen:[4]"), 1);
    EXPECT_EQ(ctx.lines_equal("Zeile [3]:[PLZ 12345]"), 1);
    EXPECT_EQ(ctx.lines_with("result_record."), 27);

    // With the keyword missing the message starts with the line end; an unquoted ", " loses its blank.
    const int second =
        config("CRLF", "part1=I_STICHWORT|trenner1=CRLF|part2=I_ORT|trenner2=, |part3=I_STRASSE");
    rule(second, 0, "I_ORT", {{"LINE", 2}});
    rule(second, 0, "I_STRASSE", {{"LINE", 3}});
    EXPECT_EQ(tv.textverarbeitung_get_nachricht(kMessage, second).nachricht, "\r\nMusterstadt,Weg 1");
}

// Without PARAMETER the PARTn, SEPn and ZUORDNUNG_* columns are read: PART5 follows PART2 with
// parts 3 and 4 absent, and SEP2 still stands between them.
TEST_F(Configurations, ColumnsWithoutParameter) {
    const int id = config("CRLF", "",
                          {{"PART1", "I_ORT"},
                           {"SEP1", " "},
                           {"PART2", "I_HSNR"},
                           {"SEP2", "||"},
                           {"PART5", "I_ORT"},
                           {"ZUORDNUNG_ORT", "I_ORT"},
                           {"ZUORDNUNG_HSNR", "I_HSNR"}});
    rule(id, 0, "I_ORT", {{"LINE", 2}});
    // A TYP 1 rule without STARTKEYWORD keeps the keyword, so I_HSNR is the whole line "Weg 1".
    rule(id, 1, "I_HSNR", {{"KEYWORD", "Weg"}});
    rule(id, 1, "I_OBJEKT", {{"KEYWORD", "Feuer"}});
    const Ttextverarbeitung_result r = tv.textverarbeitung_get_nachricht(kMessage, id);
    EXPECT_EQ(r.nachricht, "Musterstadt Weg 1||Musterstadt");
    EXPECT_EQ(r.zuordnung_hsnr, "Weg 1");
    EXPECT_TRUE(r.zuordnung_objekt.isEmpty()); // only the seven column fields without PARAMETER
}

// Rules run in the order they were inserted, each one possibly overwriting an assignment that an
// earlier rule set.
TEST_F(Configurations, RulesInDatabaseOrderAndWhatTheyLeave) {
    const int id =
        config("CRLF", "part1=I_ORT|\"trenner1=||\"|part2=I_KOORDINATEN|zuordnung_stichwort=I_STICHWORT");
    rule(id, 0, "I_ORT", {{"LINE", 0}});                  // outside
    rule(id, 0, "I_ORT", {{"LINE", 5}});                  // outside
    rule(id, 0, "I_ORT", {{"LINE", 2}});                  // Musterstadt
    rule(id, 2, "I_ORT", {{"KEYWORD", "nicht da"}});      // no match: leaves it
    rule(id, 1, "I_ORT", {{"KEYWORD", "fehlt"}});         // keyword absent: leaves it
    rule(id, 2, "I_STICHWORT", {{"KEYWORD", "(offen"}});  // invalid: skipped
    rule(id, 2, "I_STICHWORT", {{"KEYWORD", "^(B\\d)"}}); // still applied
    rule(id, 1, "I_KOORDINATEN", {{"KEYWORD", "Weg"}});   // fills only the assignment
    rule(id, 1, "I_STICHWORT", {{"KEYWORD", "Weg"}, {"STARTKEYWORD", "Weg"}, {"STOPKEYWORD", "B3"}}); // empty
    const Ttextverarbeitung_result r = tv.textverarbeitung_get_nachricht(kMessage, id);
    EXPECT_EQ(ctx.lines_equal("!!! Line:[-1] Zeilen:[4]"), 1);
    EXPECT_EQ(ctx.lines_equal("!!! Line:[4] Zeilen:[4]"), 1);
    EXPECT_EQ(ctx.lines_with("!!! get_nachricht_textverarbeitung ["), 1)
        << ctx.log().join('\n').toStdString();
    EXPECT_EQ(r.nachricht, "Musterstadt||Weg 1");
    // "^(B\\d)" first sets I_STICHWORT to "B3"; the last rule's stop keyword "B3" lies before its
    // start "Weg", its extract is empty, and setting an empty value removes the entry.
    EXPECT_TRUE(r.zuordnung_stichwort.isEmpty()); // the later rule with an empty extract removed it
    EXPECT_TRUE(r.zuordnung_koordinaten.isEmpty());
    // One ZUORDNUNG line is logged per I_ORT rule, including the four that changed nothing.
    EXPECT_EQ(ctx.lines_equal("=> ZUORDNUNG [I_ORT]"), 5);
}

// Every failure path ends in a result whose nachricht is empty, not in an exception.
TEST_F(Configurations, InactiveUnknownOrEmptyGiveTheEmptyRecord) {
    const int inactive = config("CRLF", "part1=I_ORT", {}, 0);
    rule(inactive, 0, "I_ORT", {{"LINE", 1}});
    EXPECT_TRUE(tv.textverarbeitung_get_nachricht(kMessage, inactive).nachricht.isEmpty());
    EXPECT_TRUE(tv.textverarbeitung_get_nachricht(kMessage, 999).nachricht.isEmpty());
    const int active = config("CRLF", "part1=I_ORT");
    rule(active, 0, "I_ORT", {{"LINE", 1}});
    EXPECT_TRUE(tv.textverarbeitung_get_nachricht(QString(), active).nachricht.isEmpty());
    EXPECT_EQ(tv.textverarbeitung_get_nachricht("\"Zitat\"", active).nachricht, "\"Zitat\"");
    EXPECT_EQ(ctx.lines_equal("!! erstes zeichen:[\"]"), 1);
    EXPECT_EQ(ctx.lines_equal("!! letzes zeichen:[\"]"), 1);
    // Without the rule table the query fails; the error is caught and logged once, and the result
    // stays empty.
    ctx.sql("DROP TABLE textverarbeitung_zeile");
    EXPECT_TRUE(tv.textverarbeitung_get_nachricht(kMessage, active).nachricht.isEmpty());
    EXPECT_EQ(ctx.lines_with("!!! get_nachricht_textverarbeitung [no such table"), 1);
}

// The SDS forwarding with text processing and the coordinate routes.
TEST_F(Configurations, SdsForwardingTakesTheResultAndItsCoordinateRoute) {
    // searched records each coordinate look-up, so each case can check which route the forwarding
    // took and with what text.
    QStringList searched;
    TForwardingHooks hooks;
    hooks.textverarbeitung_get_nachricht = [this](const QString& n, int id) {
        return tv.textverarbeitung_get_nachricht(n, id);
    };
    // The text search finds coordinates only when "#K01" is in the text; the GK search finds them
    // every time.
    hooks.coordinates_from_text = [&](const QString& text) {
        searched << "text:" + text;
        return TCoordinateFind{text.contains("#K01"), "52.1", "9.7"};
    };
    hooks.coordinates_from_gk = [&](const QString& x, const QString& y) {
        searched << "gk:" + x + "/" + y;
        return TCoordinateFind{true, "50.0", "8.0"};
    };
    TAudioFileList audio;
    TApiForwarding fwd(ctx, audio, hooks);
    const int plain = config("CRLF", "part1=I_ORT|\"trenner1= \"|part2=I_STICHWORT|zuordnung_ort=I_ORT|"
                                     "zuordnung_einsatznummer=I_EINSATZNUMMER");
    rule(plain, 0, "I_ORT", {{"LINE", 2}});
    rule(plain, 0, "I_STICHWORT", {{"LINE", 1}});
    rule(plain, 1, "I_EINSATZNUMMER", {{"KEYWORD", "Nr"}, {"STARTKEYWORD", "Nr"}});
    const int with_koord = config("CRLF", "part1=I_ORT");
    rule(with_koord, 0, "I_ORT", {{"LINE", 1}});
    rule(with_koord, 0, "I_KOORDINATEN", {{"LINE", 2}});
    const int with_gk = config("CRLF", "part1=I_ORT");
    rule(with_gk, 0, "I_KOORDINATEN_GK_X", {{"LINE", 1}});
    rule(with_gk, 0, "I_KOORDINATEN_GK_Y", {{"LINE", 2}});
    // USE_COORDINATES 0: no look-up is made, and "Koordinaten deaktiviert" is logged instead.
    const int no_coords = config("CRLF", "part1=I_ORT", {}, 1, 0);
    struct Case {
        int textverarbeitungid;
        const char* message;
        const char* route;
        const char* nachricht;
        bool found;
    };
    const QString sds_text = QStringLiteral("B3 Feuer\r\nMusterstadt\r\nNr 42 #K01");
    // Text processing runs on the row's NACHRICHT after "[TEXT]" has been replaced by the SDS
    // text. Without a configuration (ID 0) the raw text is both the nachricht and the search text;
    // with plain the nachricht is processed but the raw text is still searched; an I_KOORDINATEN
    // assignment ("koord", not found) or the two GK assignments choose their own route.
    const Case cases[] = {
        {0, "[TEXT]", "text:B3 Feuer\r\nMusterstadt\r\nNr 42 #K01", "B3 Feuer\r\nMusterstadt\r\nNr 42 #K01",
         true},
        {plain, "[TEXT]", "text:B3 Feuer\r\nMusterstadt\r\nNr 42 #K01", "Musterstadt B3 Feuer", true},
        {with_koord, "Ort\r\nkoord", "text:koord", "Ort", false},
        {with_gk, "3500000\r\n5500000", "gk:3500000/5500000", "", true},
        {no_coords, "[TEXT]", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textverarbeitungid);
        // Each case starts from one api_sds row, an empty log and no recorded searches, so only
        // this case's single item and searches are counted.
        ctx.sql("DELETE FROM api_sds");
        ctx.clear_log();
        searched.clear();
        ctx.sql("INSERT INTO api_sds (APIKEY, GRUPPENKUERZEL, SDSID, NACHRICHT, TEXTVERARBEITUNGID, AKTIV) "
                "VALUES ('KEY-1234567', 'G', 1, :N, :T, 1)",
                {{"N", c.message}, {"T", c.textverarbeitungid}});
        EXPECT_TRUE(fwd.alarm_sds_to_api(sds_row("1001", sds_text)));
        const auto items = take_all(ctx.queues().BVHTTP_Queue);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(searched, c.route[0] ? QStringList{QString::fromUtf8(c.route)} : QStringList{});
        EXPECT_EQ(items[0]->Fnachricht, QString::fromUtf8(c.nachricht));
        EXPECT_EQ(items[0]->Flat.isEmpty(), !c.found);
        // Fraw holds the raw SDS text only when a text processing ID is set.
        EXPECT_EQ(items[0]->Fraw, c.textverarbeitungid ? sds_text : QString());
    }
    EXPECT_EQ(ctx.lines_equal("Koordinaten deaktiviert"), 1);
    // The incident fields of the plain configuration.
    ctx.sql("DELETE FROM api_sds");
    // The plain configuration again, to read the incident fields of the result.
    ctx.sql(
        "INSERT INTO api_sds (APIKEY, GRUPPENKUERZEL, SDSID, NACHRICHT, TEXTVERARBEITUNGID, AKTIV) VALUES "
        "('KEY-1234567', 'G', 1, '[TEXT]', :T, 1)",
        {{"T", plain}});
    fwd.alarm_sds_to_api(sds_row("1001", sds_text));
    const auto items = take_all(ctx.queues().BVHTTP_Queue);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->Fort, "Musterstadt");
    // The TYP 1 rule with STARTKEYWORD "Nr" drops the keyword and keeps the rest of the line,
    // "#K01" included.
    EXPECT_EQ(items[0]->Feinsatznummer, "42 #K01");
}

// Without hooks or a TEXTVERARBEITUNGID, only the placeholders of NACHRICHT are filled in, and
// their names are matched without regard to case.
TEST(SdsPlaceholders, IdentitiesAndBlankText) {
    FakePipelineContext ctx;
    TAudioFileList audio;
    TApiForwarding fwd(ctx, audio);
    ctx.sql("INSERT INTO api_sds (APIKEY, GRUPPENKUERZEL, SDSID, NACHRICHT, AKTIV) VALUES "
            "('KEY-1234567', 'G', 1, '[callingident]>[CalledIdent]:[text]!', 1)");
    // A text of blanks only fills "[text]" with nothing, so the result ends in ":!".
    fwd.alarm_sds_to_api(sds_row("1001", "   "));
    fwd.alarm_sds_to_api(sds_row("[TEXT]", "Brand"));
    const auto items = take_all(ctx.queues().BVHTTP_Queue);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->Fnachricht, "1001>2002:!");
    // The calling identity "[TEXT]" is inserted before the text placeholder is replaced, so it too
    // becomes "Brand".
    EXPECT_EQ(items[1]->Fnachricht, "Brand>2002:Brand!"); // inserted identities are scanned by "[TEXT]"
}

} // namespace
