// Text recognition against a real configuration database with the real forwarding and text
// processing: kinds and rows, the requests and action-list items they queue, corrections, the
// double window on the context's clock, and the mended failure paths.

#include "common/alarmapi/bvhttp_queue_object.h"
#include "service/core/alarms/audio_file_list.h"
#include "service/core/weblog/weblog.h"
#include "service/forwarding/api_forwarding.h"
#include "service/intake/text/textverarbeitung.h"
#include "service/intake/texterkennung/te_double_list.h"
#include "service/intake/texterkennung/texterkennung.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/qt_print.h"
#include "tests/support/stub_forwarding.h"

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral(" ABCD123456-secret-part ");
const QString kText =
    QStringLiteral("ILS Musterstadt\r\nEinsatz: B3 Feuer\r\nOrt: Weg 1\r\nENDE\r\n#K01;N5212345E00912345;");

class Texterkennung : public ::testing::Test {
protected:
    Texterkennung() { ctx.set_debug_level(1); }

    int insert(const QString& table, const QVariantMap& columns) {
        QStringList names, values;
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            names << it.key();
            values << ":" + it.key();
        }
        ctx.sql(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), values.join(", ")),
            columns);
        return ctx.database()
            .query(QStringLiteral("SELECT MAX(ID) AS N FROM %1").arg(table))
            .value(0)
            .value("N")
            .toInt();
    }
    int kind(const QString& name, int typ, QVariantMap columns = {}) {
        columns.insert({{"BEZEICHNUNG", name}, {"TYP", typ}});
        return insert("typ_texterkennung", columns);
    }
    int row(int typid, const QString& name, QVariantMap columns = {}) {
        columns.insert({{"BEZEICHNUNG", name}, {"TYPID", typid}});
        return insert("texterkennung", columns);
    }
    void link(int texterkennungid, const QString& group, const QString& nachricht = "[TEXT]", int tvid = 0,
              int aktiv = 1) {
        insert("api_texterkennung", {{"APIKEY", kKey},
                                     {"GRUPPENKUERZEL", group},
                                     {"TEXTERKENNUNGID", texterkennungid},
                                     {"NACHRICHT", nachricht},
                                     {"TEXTVERARBEITUNGID", tvid},
                                     {"AKTIV", aktiv}});
    }
    PAlarmData record() {
        auto r = std::make_shared<TAlarmData>();
        r->SDS_TEXT = kText;
        r->Latitude = "52.1";
        return r;
    }
    // The SDS item the dispatcher hands over.
    static TSDS_QueueObject sds(const QString& text, PAlarmData alarmdata) {
        return {{.Ftext = text}, asTETRA, std::move(alarmdata)};
    }
    void run(const QString& text = kText, PAlarmData alarmdata = nullptr) {
        te.alarm_texterkennung(sds(text, alarmdata ? alarmdata : record()));
    }
    // Group -> message of the requests queued since the last call.
    QMap<QString, QString> sent() {
        QMap<QString, QString> by_group;
        for (const auto& item : take_all(ctx.queues().BVHTTP_Queue)) {
            EXPECT_FALSE(by_group.contains(item->Fgruppenkuerzel)) << item->Fgruppenkuerzel.toStdString();
            by_group.insert(item->Fgruppenkuerzel, item->Fnachricht);
        }
        return by_group;
    }
    std::vector<std::unique_ptr<TACTIONLIST_QueueObject>> actions() {
        return take_all(ctx.queues().ACTIONLIST_Queue);
    }

    FakePipelineContext ctx;
    TTextverarbeitung tv{ctx};
    TForwardingHooks hooks{.textverarbeitung_get_nachricht = [this](const QString& n, int id) {
        return tv.textverarbeitung_get_nachricht(n, id);
    }};
    TAudioFileList audio;
    TApiForwarding forwarding{ctx, audio, hooks};
    TTexterkennungDoubleList doubles;
    TTexterkennung te{ctx, doubles, forwarding};
};

TEST_F(Texterkennung, KindsAndRowsQueueRequestsAndActionLists) {
    // search and stop text across lines, rows by search text and by expression
    const int across =
        kind("Einsatz", 0, {{"SEARCHTEXT", "Einsatz:"}, {"STOPTEXT", "ENDE"}, {"MULTILINE", 1}});
    const int feuer = row(across, "Feuer", {{"SEARCHTEXT", "Feuer"}});
    link(feuer, "FEUER");
    link(feuer, "FEUER-MSG", "Brand: [text]!");
    link(feuer, "AUS", "[TEXT]", 0, 0);
    const int weg = row(across, "Weg", {{"REGEX", "^Ort: \\w+ \\d$"}});
    link(weg, "WEG", "Weg");
    // the coordinates stand after the stop text: the row finds nothing
    link(row(across, "Koordinaten", {{"SEARCHTEXT", "#K01"}}), "NIE");
    // a line-based kind on "$BLOCK" texts; an inactive kind and an inactive row
    const int blocks = kind("Blöcke", 1, {{"LINEBREAKTYP", 5}, {"LINE", 1}});
    link(row(blocks, "Ort", {{"SEARCHTEXT", "Weg"}}), "BLOCK");
    link(row(across, "aus", {{"SEARCHTEXT", "Feuer"}, {"AKTIV", 0}}), "NIE");
    link(row(kind("aus", 0, {{"SEARCHTEXT", "Einsatz"}, {"AKTIV", 0}}), "x", {{"SEARCHTEXT", "B3"}}), "NIE");

    run();
    const auto requests = sent();
    EXPECT_EQ(requests.keys(), (QStringList{"FEUER", "FEUER-MSG", "WEG"}));
    EXPECT_EQ(requests["FEUER"], kText);
    EXPECT_EQ(requests["FEUER-MSG"], "Brand: " + kText + "!");
    const auto items = actions();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->Falarmfrom, "TEXTERKENNUNG");
    EXPECT_EQ(items[0]->Falarmfromid, feuer);
    EXPECT_EQ(items[1]->Falarmfromid, weg);
    EXPECT_EQ(items[0]->Ftext, kText);
    EXPECT_TRUE(ctx.log().contains("=> gefunden in Zeile [1][Ort: Weg 1]"));
    EXPECT_TRUE(ctx.log().contains("nach Auslösung count:0"));
    EXPECT_TRUE(ctx.queues().TEXTERKENNUNG_Queue.isEmpty());

    // the same kinds on a block text
    ctx.clear_log();
    doubles.clear();
    run("$1B3 Feuer$2Musterstadt\r\nWeg 1$3Rest");
    EXPECT_EQ(sent().keys(), QStringList{"BLOCK"});
    EXPECT_EQ(actions().size(), 1u);
    EXPECT_TRUE(ctx.log().contains("Prüftext [Musterstadt\r\nWeg 1]"));

    // the status page shows the customer number; no log line holds the key
    for (const TWebLogData& entry : ctx.web_log().WebLogList().snapshot()) {
        EXPECT_TRUE(entry.Text.startsWith("Alarm -> [123456] [")) << entry.Text.toStdString();
        EXPECT_EQ(entry.DataSource, dsBVRequest);
        EXPECT_EQ(entry.ApplicationSource, asTEXTERKENNUNG);
    }
    for (const QString& line : ctx.log())
        EXPECT_FALSE(line.contains("secret")) << line.toStdString();
    EXPECT_TRUE(ctx.log().contains("auslösen:123456|BLOCK|[TEXT]"));
}

TEST_F(Texterkennung, FirstActionListItemTakesTheRecordFurtherOnesACopy) {
    const int k = kind("Einsatz", 0, {{"SEARCHTEXT", "Einsatz:"}, {"MULTILINE", 1}});
    row(k, "a", {{"SEARCHTEXT", "B3"}});
    row(k, "b", {{"SEARCHTEXT", "Weg"}});
    row(k, "nichts", {{"SEARCHTEXT", "Brand"}});
    const PAlarmData r = record();
    run(kText, r);
    const auto items = actions();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->FAlarmData, r);
    ASSERT_TRUE(items[1]->FAlarmData);
    EXPECT_NE(items[1]->FAlarmData, r);
    EXPECT_EQ(items[1]->FAlarmData->SDS_TEXT, kText);
    EXPECT_EQ(items[1]->FAlarmData->Latitude, "52.1");
}

TEST_F(Texterkennung, DoubleWithinThirtySecondsWhateverTheMessage) {
    const int k = kind("Einsatz", 0, {{"SEARCHTEXT", "Einsatz:"}});
    link(row(k, "Feuer", {{"SEARCHTEXT", "Feuer"}}), "G1", "eins");
    link(row(k, "B3", {{"SEARCHTEXT", "B3"}}), "G1", "zwei"); // same key and group, other message
    run();
    EXPECT_EQ(sent(), (QMap<QString, QString>{{"G1", "eins"}}));
    EXPECT_EQ(ctx.lines_equal("=> ignorieren, schon vorhanden"), 1);
    EXPECT_EQ(actions().size(), 2u); // the action lists run for both rows

    struct Step {
        int advance;
        int sent;
    };
    // 30 whole seconds after the request it is still a double; from 31 on it is sent again
    for (const Step s : {Step{30, 0}, Step{1, 1}, Step{29, 0}, Step{5, 1}}) {
        ctx.advance(s.advance);
        run();
        EXPECT_EQ(sent().size(), std::size_t(s.sent)) << s.advance;
    }
}

TEST_F(Texterkennung, CorrectionsOfTheKindWithTemplates) {
    const int k = kind("Einsatz", 0, {{"SEARCHTEXT", "Einsatz:"}});
    link(row(k, "Feuer", {{"SEARCHTEXT", "Feuer"}}), "G", "[TEXT]");
    // correction rows of this kind, in table order; a blank one is ignored
    row(k, "Brand $1", {{"REGEX", "Feuer (\\w+)"}, {"ERSETZEN", 1}, {"SEARCHTEXT", "nie"}});
    row(k, "Stadt $1", {{"REGEX", "^ILS (\\w+)$"}, {"ERSETZEN", 1}});
    row(k, "x", {{"REGEX", "  "}, {"ERSETZEN", 1}});
    row(k, "aus", {{"REGEX", "Weg"}, {"ERSETZEN", 1}, {"AKTIV", 0}});
    // another kind's correction does not apply
    row(kind("andere", 0, {{"SEARCHTEXT", "nie da"}}), "X", {{"REGEX", "Ort"}, {"ERSETZEN", 1}});
    ctx.set_debug_level(2);
    const QString text = "ILS Musterstadt\r\nEinsatz: B3 Feuer gross\r\nOrt: Weg 1";
    run(text);
    EXPECT_EQ(sent(),
              (QMap<QString, QString>{{"G", "Stadt Musterstadt\r\nEinsatz: B3 Brand gross\r\nOrt: Weg 1"}}));
    EXPECT_TRUE(ctx.log().contains("SuchenRegExList.Count:[4]"));
    EXPECT_TRUE(ctx.log().contains("ignoriere Regex Suchen:[  ]"));
    EXPECT_TRUE(ctx.log().contains("Suche RegEx [Feuer (\\w+)][Brand $1]"));

    // a correction that does not compile ends the corrections; the request still goes out
    ctx.sql("UPDATE texterkennung SET REGEX='(Stadt' WHERE BEZEICHNUNG='Stadt $1'");
    ctx.advance(31);
    ctx.clear_log();
    run(text);
    EXPECT_EQ(sent(),
              (QMap<QString, QString>{{"G", "ILS Musterstadt\r\nEinsatz: B3 Brand gross\r\nOrt: Weg 1"}}));
    EXPECT_EQ(ctx.lines_with("!!! alarm_texterkennung regex ["), 1);
}

TEST_F(Texterkennung, TextProcessingAndCoordinates) {
    const int k = kind("Einsatz", 0, {{"SEARCHTEXT", "Einsatz:"}});
    const int r = row(k, "Feuer", {{"SEARCHTEXT", "Feuer"}});
    const int config = insert("textverarbeitung", {{"DELIMITER", "CRLF"},
                                                   {"PARAMETER", "part1=I_ORT|zuordnung_ort=I_ORT"},
                                                   {"AKTIV", 1},
                                                   {"USE_COORDINATES", 0}});
    insert("textverarbeitung_zeile",
           {{"CONFIGID", config}, {"TYP", 0}, {"LINE", 3}, {"ZUORDNUNG", "I_ORT"}, {"AKTIV", 1}});
    const int inactive =
        insert("textverarbeitung", {{"DELIMITER", "CRLF"}, {"PARAMETER", "part1=I_ORT"}, {"AKTIV", 0}});
    link(r, "TV", "[TEXT]", config);
    link(r, "AUS", "[TEXT]", inactive);
    link(r, "STANDARD", "[TEXT]", 0);
    run();
    std::map<QString, std::unique_ptr<TBVHTTP_QueueObject>> by_group;
    for (auto& item : take_all(ctx.queues().BVHTTP_Queue))
        by_group[item->Fgruppenkuerzel] = std::move(item);
    ASSERT_EQ(by_group.size(), 3u);
    EXPECT_EQ(by_group["TV"]->Fnachricht, "Ort: Weg 1");
    EXPECT_EQ(by_group["TV"]->Fort, "Ort: Weg 1");
    EXPECT_EQ(by_group["TV"]->Fraw, kText);
    // an inactive text processing gives an empty message
    EXPECT_EQ(by_group["AUS"]->Fnachricht, "");
    EXPECT_EQ(by_group["STANDARD"]->Fnachricht, kText);
    EXPECT_EQ(ctx.lines_equal("Koordinaten nutze (Standard) Text:[" + kText + "]"), 1);
    EXPECT_TRUE(ctx.log().contains("Alarm senden:123456|TV|" + kText + "|" + QString::number(config)));
    for (const auto& [group, item] : by_group) {
        EXPECT_EQ(item->Faction, apiTriggerGroupAlarm);
        EXPECT_EQ(item->Fdelay, 0);
        EXPECT_EQ(item->Fapi_key, kKey);
    }
}

// A kind with a search text and no stop text recognises on its search list.
TEST_F(Texterkennung, SearchTextWithoutStopTextRecognises) {
    const int k = kind("Einsatz", 0, {{"SEARCHTEXT", "Einsatz:"}, {"DELETESEARCHTEXT", 1}});
    link(row(k, "B3", {{"SEARCHTEXT", "B3"}}), "B3");
    link(row(k, "Suchtext", {{"SEARCHTEXT", "Einsatz"}}), "NIE"); // removed from the work lines
    link(row(k, "Ort", {{"SEARCHTEXT", "Ort"}}), "NIE");          // not in the search list
    run();
    EXPECT_EQ(sent().keys(), QStringList{"B3"});
    EXPECT_TRUE(ctx.log().contains("workdata suchtext entfernen Lines:1"));
}

// The real forwarding, or a refusal while `fail` is set.
struct SwitchableForwarding : StubForwarding {
    explicit SwitchableForwarding(TAlarmForwarding& real) : StubForwarding(false), real_(real) {}
    bool alarm_texterkennung_to_api(const QString& apikey, const QString& gruppenkuerzel,
                                    const QString& message, int textverarbeitungid, const QString& text,
                                    const TJournalRef& journal) override {
        return !fail && real_.alarm_texterkennung_to_api(apikey, gruppenkuerzel, message, textverarbeitungid,
                                                         text, journal);
    }

    bool fail = false;

private:
    TAlarmForwarding& real_;
};

// A request the forwarding refused waits for the next call and goes out then with its own SDS
// text; one that keeps failing is dropped after its third attempt.
TEST_F(Texterkennung, RefusedRequestKeepsItsOwnTextAndIsDroppedAfterThreeAttempts) {
    SwitchableForwarding switchable(forwarding);
    TTexterkennung step(ctx, doubles, switchable);
    link(row(kind("Einsatz", 0, {{"SEARCHTEXT", "Einsatz:"}}), "B3", {{"SEARCHTEXT", "B3"}}), "G1");
    switchable.fail = true;
    step.alarm_texterkennung(sds(kText, record()));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(ctx.log().contains("nach Auslösung count:1"));

    switchable.fail = false;
    step.alarm_texterkennung(sds("Einsatz: B3 später", record())); // a double of G1 itself
    EXPECT_EQ(sent(), (QMap<QString, QString>{{"G1", kText}}));
    EXPECT_TRUE(ctx.queues().TEXTERKENNUNG_Queue.isEmpty());

    switchable.fail = true;
    ctx.advance(31);
    ctx.clear_log();
    for (const QString& text : {kText, QStringLiteral("nichts"), QStringLiteral("nichts")})
        step.alarm_texterkennung(sds(text, record()));
    EXPECT_EQ(ctx.lines_equal("!!! alarm_texterkennung item dropped after 3 failed attempts"), 1);
    EXPECT_EQ(ctx.log().filter("nach Auslösung count:"),
              (QStringList{"nach Auslösung count:1", "nach Auslösung count:1", "nach Auslösung count:0"}));
}

// An expression that does not compile skips its row or kind; the others still run.
TEST_F(Texterkennung, ExpressionThatDoesNotCompileSkipsOnlyItsRowOrKind) {
    const int broken_kind = kind("kaputt", 0, {{"REGEX", "(B3"}});
    link(row(broken_kind, "x", {{"SEARCHTEXT", "B3"}}), "NIE");
    const int k = kind("Einsatz", 0, {{"SEARCHTEXT", "Einsatz:"}});
    link(row(k, "kaputt", {{"REGEX", "[B"}}), "NIE");
    link(row(k, "B3", {{"SEARCHTEXT", "B3"}}), "B3");
    run();
    EXPECT_EQ(sent().keys(), QStringList{"B3"});
    EXPECT_EQ(ctx.lines_with("!!! alarm_texterkennung ["), 2);
    EXPECT_TRUE(ctx.log().contains("nach Auslösung count:0"));
}

// A database failure in the recognition is logged; what has been queued still goes out.
TEST_F(Texterkennung, FailureIsLoggedAndQueuedRequestsStillGoOut) {
    ctx.queues().TEXTERKENNUNG_Queue.push(
        {.Ftypid = 1, .Fapikey = kKey, .Fgruppenkuerzel = "ALT", .Fnachricht = "[TEXT]", .Ftext = "alt"});
    const int k = kind("Einsatz", 0, {{"SEARCHTEXT", "Einsatz:"}});
    ctx.sql("ALTER TABLE texterkennung RENAME TO texterkennung_weg");
    run();
    EXPECT_EQ(ctx.lines_with("!!! alarm_texterkennung ["), 1);
    EXPECT_EQ(ctx.lines_with("!!! alarm_texterkennung_get_regex ["), 1);
    EXPECT_EQ(sent(), (QMap<QString, QString>{{"ALT", "alt"}}));

    ctx.sql("ALTER TABLE texterkennung_weg RENAME TO texterkennung");
    ctx.sql("ALTER TABLE api_texterkennung RENAME TO api_weg");
    row(k, "B3", {{"SEARCHTEXT", "B3"}});
    ctx.clear_log();
    run();
    EXPECT_EQ(ctx.lines_with("!!! alarm_texterkennung_apidata_search ["), 1);
    EXPECT_EQ(actions().size(), 1u);
}

} // namespace
