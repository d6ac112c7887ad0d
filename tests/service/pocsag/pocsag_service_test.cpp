// The POCSAG road of the pipeline: intake, double tests, the search over a real configuration
// database, express alarms, coordinates and the items it queues, on a pipeline context whose
// clock stands still until a test moves it. The forwarding step builds the alarm-API requests.
#include "common/alarmapi/bvhttp_queue_object.h"
#include "service/core/queues/service_queues.h"
#include "service/forwarding/pocsag/pocsag_forwarding.h"
#include "service/intake/pocsag/pocsag_intake.h"
#include "tests/support/fake_pipeline_context.h"

#include <QCoreApplication>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Each test builds its road through start; the koordinaten list lives in the fixture, so tests
// read it directly after the intake has run and it is not reset by a later start.
class PocsagRoad : public ::testing::Test {
protected:
    // The context is built first because the intake and forwarding are constructed on it; calling
    // start again replaces all three, so their queues and log begin anew, while koordinaten keeps
    // its entries.
    void start(const QString& konfig) {
        ctx = std::make_unique<FakePipelineContext>(konfig);
        intake = std::make_unique<TPocsagIntake>(*ctx, koordinaten);
        forwarding = std::make_unique<TPocsagForwarding>(*ctx, koordinaten);
        ASSERT_TRUE(ctx->database().connected()) << ctx->log().join('\n').toStdString();
    }
    // Inserts an active row and reads its ID back by RIC and SUB; mode goes to EXPRESSALARM,
    // sonderfall to SONDERFALL, checkinterval to CHECKINTERVAL. Tests give the RIC as seven
    // digits, because the search looks up the filled RIC ("12345" is searched as "0012345").
    int row(const QString& ric, const QString& sub, int mode = 0, const QString& regex = "",
            int sonderfall = 0, int checkinterval = 0) {
        ctx->sql("INSERT INTO pocsag (BEZEICHNUNG, RIC, SUB, EXPRESSALARM, REGEX, AKTIV, "
                 "CHECKINTERVAL, SONDERFALL) VALUES ('', :RIC, :SUB, :EA, :REGEX, 1, :CI, :SF)",
                 {{"RIC", ric},
                  {"SUB", sub},
                  {"EA", mode},
                  {"REGEX", regex},
                  {"CI", checkinterval},
                  {"SF", sonderfall}});
        // value(0) is the first returned row, so with two rows of the same RIC and SUB the ID of
        // whichever comes first is returned.
        return ctx->database()
            .query("SELECT ID FROM pocsag WHERE RIC=:RIC AND SUB=:SUB", {{"RIC", ric}, {"SUB", sub}})
            .value(0)
            .value("ID")
            .toInt();
    }
    // The dispatcher's POCSAG branch until the POCSAG queue is empty.
    void drain() {
        // The loop ends only on the first empty take, so anything put on POCSAG_Queue while
        // draining is searched in the same call.
        while (auto item = q().POCSAG_Queue.take())
            intake->alarm_pocsag_search(*item);
    }
    TServiceQueues& q() { return ctx->queues(); }
    QStringList lines() const { return ctx->log(); }
    // Counts only lines equal to the whole text; count_starting is for lines that carry more after
    // a known beginning.
    int count(const QString& text) const { return int(lines().count(text)); }
    int count_starting(const QString& prefix) const {
        int n = 0;
        for (const QString& l : lines())
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }

    std::unique_ptr<FakePipelineContext> ctx;
    TPocsagKoordinatenList koordinaten;
    std::unique_ptr<TPocsagIntake> intake;
    std::unique_ptr<TPocsagForwarding> forwarding;
};

} // namespace

// doppel_timeout is 2 s here. The intake fills "12345" to "0012345" and, under the default clean
// flags, drops "<ACK>" and turns "%3c" into "<", so "Feuer<ACK> B3%3c" becomes "Feuer B3<".
TEST_F(PocsagRoad, Poc32LineAlarmsOnceWithinTheDoubleTimeAndAgainAfterIt) {
    start("[alarm]\ndoppel_timeout=2\n[debug]\nlevel=1\n");
    const int id = row("0012345", "a");

    // "RIC Alarm ok" is written by alarm_pocsag_add itself, before any drain; the row ID and the
    // queued items only appear once drain has run the search.
    intake->alarm_pocsag_add({"12345", "a", "Feuer<ACK> B3%3c", ctx->now(), asPOC32});
    EXPECT_EQ(count("RIC Alarm ok:[0012345|a][Feuer B3<]"), 1) << lines().join('\n').toStdString();
    EXPECT_EQ(count("korrigierte RIC:[0012345]"), 1);
    drain();
    auto api = take_all(q().POCSAG_API_Queue);
    ASSERT_EQ(api.size(), 1u);
    EXPECT_EQ(api[0]->Fricid, id);
    EXPECT_EQ(api[0]->Fric, "0012345");
    EXPECT_EQ(api[0]->Fsub, "a");
    EXPECT_EQ(api[0]->Ftext, "Feuer B3<");
    EXPECT_EQ(api[0]->Frequestapp, asPOC32);
    auto actions = take_all(q().ACTIONLIST_Queue);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->Falarmfrom, "POCSAG");
    EXPECT_EQ(actions[0]->Falarmfromid, id);
    ASSERT_TRUE(actions[0]->FAlarmData);
    EXPECT_EQ(actions[0]->FAlarmData->POCSAG_TEXT, "Feuer B3<");
    EXPECT_EQ(actions[0]->FAlarmData->DataSource, dsPOCSAG);

    // the same telegram within the double-alarm time
    intake->alarm_pocsag_add({"12345", "a", "Feuer B3<", ctx->now(), asPOC32});
    // The repeat is caught at intake time: its text "Feuer B3<" equals the first telegram's
    // cleaned text, and it never reaches the POCSAG queue.
    EXPECT_EQ(count("RIC Doppelalarm (ignoriert):[0012345|a][Feuer B3<]"), 1);
    EXPECT_TRUE(q().POCSAG_Queue.isEmpty());
    drain();
    EXPECT_TRUE(q().POCSAG_API_Queue.isEmpty());

    // another text to the same address is no double
    intake->alarm_pocsag_add({"12345", "a", "Feuer B4", ctx->now(), asPOC32});
    drain();
    EXPECT_EQ(take_all(q().POCSAG_API_Queue).size(), 1u);

    // after the double-alarm time the telegram alarms again
    ctx->advance_ms(3100);
    intake->alarm_pocsag_add({"12345", "a", "Feuer B3<", ctx->now(), asPOC32});
    drain();
    EXPECT_EQ(take_all(q().POCSAG_API_Queue).size(), 1u);
    EXPECT_EQ(count("RIC Alarm ok:[0012345|a][Feuer B3<]"), 2);
}

// Both telegrams are added before any search, so the intake has no recorded alarm to compare with
// and passes both on. The search then takes the second as a double, even though it names another
// request app.
TEST_F(PocsagRoad, TwinStillQueuedIsCaughtWhenTheSearchTakesIt) {
    start("[alarm]\ndoppel_timeout=20\n");
    row("1234567", "a");
    intake->alarm_pocsag_add({"1234567", "a", "Brand", ctx->now(), asPOC32});
    intake->alarm_pocsag_add({"1234567", "a", "Brand", ctx->now(), asFMS32});
    EXPECT_EQ(count("RIC Alarm ok:[1234567|a][Brand]"), 2);
    EXPECT_EQ(q().POCSAG_Queue.count(), 2);
    drain();
    EXPECT_EQ(take_all(q().POCSAG_API_Queue).size(), 1u);
    EXPECT_EQ(take_all(q().ACTIONLIST_Queue).size(), 1u);
    EXPECT_EQ(count("RIC Doppelalarm (ignoriert):[1234567|a][Brand]"), 1);
}

// With doppel_ignore_text=1 only RIC and sub-address are compared, so "Brand 2" is a double of
// "Brand 1"; the drain between the adds records the first alarm. Sub-address "b" is another
// address and alarms.
TEST_F(PocsagRoad, DoubleTestWithoutText) {
    start("[alarm]\ndoppel_ignore_text=1\n[debug]\nlevel=1\n");
    row("1234567", "a");
    intake->alarm_pocsag_add({"1234567", "a", "Brand 1", QDateTime(), asPOC32});
    drain();
    intake->alarm_pocsag_add({"1234567", "a", "Brand 2", QDateTime(), asPOC32});
    EXPECT_EQ(count("RIC Doppelalarm (ignoriert):[1234567|a][Brand 2]"), 1);
    EXPECT_EQ(count("! Doppelalarm-Check ohne Text"), 1);
    intake->alarm_pocsag_add({"1234567", "b", "Brand 2", QDateTime(), asPOC32});
    EXPECT_EQ(count("RIC Alarm ok:[1234567|b][Brand 2]"), 1);
}

// The only row is for sub-address "b". A telegram that finds no row records no alarm, so the
// second identical telegram is no double and is searched and reported again.
TEST_F(PocsagRoad, UnknownRicIsLoggedEveryTime) {
    start("");
    row("1234567", "b");
    for (int i = 0; i < 2; ++i) {
        intake->alarm_pocsag_add({"1234567", "a", "Brand", QDateTime(), asPOC32});
        drain();
    }
    EXPECT_EQ(count("RIC [1234567|a] nicht im System gefunden"), 2);
    EXPECT_EQ(count_starting("RIC Doppelalarm"), 0);
    EXPECT_TRUE(q().POCSAG_API_Queue.isEmpty());
    EXPECT_TRUE(q().ACTIONLIST_Queue.isEmpty());
}

// [iow] aktiv=1 makes the search fill IOW_Out_Queue as well, which each case expects to match the
// action-list rows.
TEST_F(PocsagRoad, RowsByExpressionAndSubAddress) {
    start("[iow]\naktiv=1\n");
    const int miss = row("1111111", "*", 0, "^Brand");
    const int broken = row("2222222", "a", 0, "(unclosed");
    const int any = row("2222222", "*", 0, "  ");
    const int hit = row("3333333", "c", 0, "B[0-9]");
    const int inactive = row("3333333", "*");
    ctx->sql("UPDATE pocsag SET AKTIV=0 WHERE ID=:ID", {{"ID", inactive}});
    row("4444444", "a", 0, "", 0, 3600); // a supervised test address

    struct Case {
        QString ric, sub, text;
        std::vector<int> api_rows;    // rows whose alarm-API item is queued
        std::vector<int> action_rows; // rows whose output and action-list items are queued
        QString line;                 // a line the search writes
    };
    // A missed expression still queues output and action items but no alarm-API item. The
    // unparsable "(unclosed" is logged with "!!!" and treated the same way, while the blank "  "
    // expression counts as none. "B[0-9]" matches part of "Brand B3". The inactive row is not
    // found, and the row with CHECKINTERVAL only updates.
    const Case cases[] = {
        {"1111111", "d", "Übung", {}, {miss}, "regex nicht erfolgreich"},
        {"2222222",
         "a",
         "Brand",
         {any},
         {broken, any},
         "!!! alarm_pocsag_search regular expression [(unclosed]"},
        {"3333333", "c", "Brand B3", {hit}, {hit}, "regex erfolgreich"},
        {"4444444", "a", "Probealarm", {}, {}, "kein Alarm, nur Update"},
    };
    for (const Case& c : cases) {
        // The log is cleared per case, so the line search below sees this telegram's lines only.
        ctx->clear_log();
        intake->alarm_pocsag_add({c.ric, c.sub, c.text, QDateTime(), asMONITORD});
        drain();
        const QString name = c.ric + "|" + c.sub;
        std::vector<int> api_rows, action_rows, out_rows;
        for (auto& i : take_all(q().POCSAG_API_Queue))
            api_rows.push_back(i->Fricid);
        for (auto& i : take_all(q().ACTIONLIST_Queue))
            action_rows.push_back(i->Falarmfromid);
        for (auto& i : take_all(q().IOW_Out_Queue))
            out_rows.push_back(i->Falarmfromid);
        // Action and output rows are sorted, since a case may queue them for two rows (broken and
        // any) and the check should not depend on their order.
        std::sort(action_rows.begin(), action_rows.end());
        std::sort(out_rows.begin(), out_rows.end());
        EXPECT_EQ(api_rows, c.api_rows) << name.toStdString();
        EXPECT_EQ(action_rows, c.action_rows) << name.toStdString();
        EXPECT_EQ(out_rows, c.action_rows) << name.toStdString();
        bool found = false;
        // A prefix is enough because the search may add detail after the text, such as the
        // expression in the "!!!" line.
        for (const QString& l : lines())
            found = found || l.startsWith(c.line);
        EXPECT_TRUE(found) << name.toStdString() << "\n" << lines().join('\n').toStdString();
    }
    // a row whose expression missed records no alarm: the same telegram is searched again
    ctx->clear_log();
    // The miss case queued items but recorded no alarm, so the same telegram passes the double
    // test again and logs a fresh "ok" line.
    intake->alarm_pocsag_add({"1111111", "d", "Übung", QDateTime(), asMONITORD});
    EXPECT_EQ(count("RIC Alarm ok:[1111111|d][Übung]"), 1);
}

// A sub-address is stored as "0" to "3" by the administration program and may be stored as a
// letter by hand; a decoder writes the letter (either case) or the digit. Every spelling finds the
// row of the other, and no other sub-address does.
TEST_F(PocsagRoad, SubAddressMatchesInDigitAndLetterSpelling) {
    start("");
    const int digit = row("5555555", "0");
    const int letter = row("6666666", "b");
    const int upper = row("7777777", "D");
    struct Case {
        QString ric, sub;
        int row; // 0: no row found
    };
    // Digits 0 to 3 stand for a to d. Row "0" is found by "a", "A" and "0", but not by "b" or "1".
    // Row "D" is found by "3" and "d". "e", "4" and the empty sub-address find no row.
    const Case cases[] = {
        {"5555555", "a", digit}, {"5555555", "A", digit},  {"5555555", "0", digit},  {"5555555", "b", 0},
        {"5555555", "1", 0},     {"6666666", "1", letter}, {"6666666", "B", letter}, {"6666666", "b", letter},
        {"6666666", "a", 0},     {"6666666", "0", 0},      {"7777777", "3", upper},  {"7777777", "d", upper},
        {"7777777", "e", 0},     {"7777777", "4", 0},      {"7777777", "", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = c.ric + "|" + c.sub;
        ctx->clear_log();
        // Numbering the texts keeps every telegram distinct, so no case is taken as a double of an
        // earlier one with the same RIC and spelling.
        intake->alarm_pocsag_add({c.ric, c.sub, QStringLiteral("Einsatz %1").arg(++n), QDateTime(), asPOC32});
        drain();
        std::vector<int> api_rows;
        for (auto& i : take_all(q().POCSAG_API_Queue)) {
            api_rows.push_back(i->Fricid);
            // A request for the digit row made from "A" names "A", not "0".
            EXPECT_EQ(i->Fsub, c.sub) << name.toStdString(); // the request names it as received
        }
        // The action items are discarded so they do not pile up into later cases.
        take_all(q().ACTIONLIST_Queue);
        EXPECT_EQ(api_rows, c.row ? std::vector<int>{c.row} : std::vector<int>{}) << name.toStdString();
        // When no row is found, exactly one "nicht im System gefunden" line is expected; when a
        // row is found, none.
        EXPECT_EQ(count(QStringLiteral("RIC [%1] nicht im System gefunden").arg(name)), c.row ? 0 : 1)
            << name.toStdString() << "\n"
            << lines().join('\n').toStdString();
    }
}

// Two decoders may spell one sub-address differently: the double test takes the spellings the
// search takes as one, whether the first telegram's alarm is recorded already or both wait in the
// POCSAG queue; another sub-address still raises its own alarm.
TEST_F(PocsagRoad, DoubleTestComparesTheSubAddressInOneSpelling) {
    struct Case {
        QString first, second;
        bool twin_queued; // both telegrams wait in the queue before the search takes them
        bool double_;
    };
    // "c" and "2" are both the third sub-address, so either order and either case is a double. "c"
    // against "3" or "d" differs, and "*" as a received sub-address is no match for "c".
    const Case cases[] = {
        {"c", "2", false, true},  {"2", "c", false, true}, {"C", "2", false, true},  {"2", "C", false, true},
        {"c", "C", false, true},  {"c", "2", true, true},  {"2", "C", true, true},   {"c", "3", false, false},
        {"c", "d", false, false}, {"2", "b", true, false}, {"*", "c", false, false},
    };
    for (const Case& c : cases) {
        const std::string name = (c.first + "/" + c.second + (c.twin_queued ? " queued" : "")).toStdString();
        // The context is restarted per case, so alarms recorded by earlier cases cannot make this
        // one a double.
        start("[alarm]\ndoppel_timeout=20\n");
        row("1234567", "*");
        intake->alarm_pocsag_add({"1234567", c.first, "Brand", ctx->now(), asPOC32});
        if (!c.twin_queued)
            drain();
        // Five seconds stay inside the 20 s double time, so only the sub-address decides whether
        // the second telegram is a double.
        ctx->advance(5);
        intake->alarm_pocsag_add({"1234567", c.second, "Brand", ctx->now(), asFMS32});
        drain();
        const auto api = take_all(q().POCSAG_API_Queue);
        ASSERT_EQ(api.size(), c.double_ ? 1u : 2u) << name << "\n" << lines().join('\n').toStdString();
        // In either outcome the first queued item comes from the first telegram and keeps its
        // spelling as received.
        EXPECT_EQ(api[0]->Fsub, c.first) << name; // the alarm keeps the sub-address as received
        EXPECT_EQ(count_starting("RIC Doppelalarm (ignoriert):[1234567|" + c.second + "]"), c.double_ ? 1 : 0)
            << name;
    }
}

TEST_F(PocsagRoad, ExpressAlarmReleasesGroupsWithinTtlOnly) {
    // Rows of mode 1 are groups that the search remembers in ExpressAlarmList instead of alarming;
    // the mode 2 row with expression "Brand" is the text row that releases them. The time-to-live
    // is 2 s.
    start("[expressalarm]\nttl=2\n");
    const int g1 = row("5000001", "a", 1);
    const int g2 = row("5000002", "a", 1);
    row("5000003", "a", 2, "Brand");

    intake->alarm_pocsag_add({"5000001", "a", "Gruppe", QDateTime(), asPOC32});
    intake->alarm_pocsag_add({"5000002", "a", "Gruppe", QDateTime(), asPOC32});
    // A different text for 5000001 is no double; it replaces that row's entry, so the list holds 2
    // entries while two "EA RIC-Gruppe" lines are written.
    intake->alarm_pocsag_add({"5000001", "a", "Gruppe wieder", QDateTime(), asPOC32});
    drain();
    EXPECT_TRUE(q().POCSAG_API_Queue.isEmpty());
    EXPECT_EQ(intake->ExpressAlarmList.count(), 2);
    EXPECT_EQ(count("EA RIC-Gruppe [5000001|a]"), 2);

    // a text that misses the text row's expression hands nothing over
    intake->alarm_pocsag_add({"5000003", "a", "Probe", QDateTime(), asPOC32});
    drain();
    EXPECT_TRUE(q().POCSAG_API_Queue.isEmpty());
    EXPECT_EQ(intake->ExpressAlarmList.count(), 2);

    intake->alarm_pocsag_add({"5000003", "a", "Brand Wohnhaus", QDateTime(), asPOC32});
    drain();
    auto api = take_all(q().POCSAG_API_Queue);
    // Released groups carry the text row's text and asUnknown as request app, and the list is
    // emptied after the handover.
    ASSERT_EQ(api.size(), 2u);
    std::vector<int> ids{api[0]->Fricid, api[1]->Fricid};
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{g1, g2}));
    for (const auto& i : api) {
        EXPECT_EQ(i->Ftext, "Brand Wohnhaus");
        EXPECT_EQ(i->Frequestapp, asUnknown);
    }
    EXPECT_EQ(count("Übergabe erfolgreich"), 1);
    EXPECT_EQ(intake->ExpressAlarmList.count(), 0);

    // groups older than the time-to-live are not alarmed
    intake->alarm_pocsag_add({"5000001", "a", "Gruppe 2", QDateTime(), asPOC32});
    drain();
    // 3100 ms exceed the 2 s time-to-live, so the group entry is gone when the text telegram
    // arrives.
    ctx->advance_ms(3100);
    intake->alarm_pocsag_add({"5000003", "a", "Brand Scheune", QDateTime(), asPOC32});
    drain();
    EXPECT_TRUE(q().POCSAG_API_Queue.isEmpty());
    EXPECT_EQ(count("! Fehler, keine Gruppen zu alarmieren"), 1);
}

// The search's follow-on items carry the journal row of the telegram handed to it, the express
// alarms it releases for groups remembered from other telegrams too (they go out for this one),
// and the forwarding's requests name that row.
TEST_F(PocsagRoad, FollowOnItemsCarryTheTicketOfTheSearchedTelegram) {
    start("[expressalarm]\nttl=60\n");
    const int normal = row("6000001", "a");
    const int group = row("5000001", "a", 1);
    row("5000003", "a", 2);
    ctx->sql("INSERT INTO api_pocsag (APIKEY, GRUPPENKUERZEL, POCSAGID, NACHRICHT, AKTIV) "
             "VALUES ('KEYS123456-station', 'LZ1', :P, '[TEXT]', 1)",
             {{"P", normal}});
    const auto ticket = [](qint64 id) { return std::make_shared<const TJournalTicket>(id, nullptr); };

    // alarm_pocsag_search is called directly here, bypassing the intake and the queue, so each
    // telegram can be given its own journal ticket.
    intake->alarm_pocsag_search(
        {.Fric = "5000001", .Fsub = "a", .Ftext = "Gruppe", .Fuhrzeit = ctx->now(), .Fjournal = ticket(1)});
    EXPECT_TRUE(q().POCSAG_API_Queue.isEmpty());
    intake->alarm_pocsag_search(
        {.Fric = "6000001", .Fsub = "a", .Ftext = "Brand", .Fuhrzeit = ctx->now(), .Fjournal = ticket(2)});
    intake->alarm_pocsag_search(
        {.Fric = "5000003", .Fsub = "a", .Ftext = "Text", .Fuhrzeit = ctx->now(), .Fjournal = ticket(3)});
    auto api = take_all(q().POCSAG_API_Queue);
    // Items follow the order of the searches. The group remembered from ticket 1 goes out with
    // ticket 3, the telegram that released it.
    ASSERT_EQ(api.size(), 2u);
    EXPECT_EQ(api[0]->Fricid, normal);
    EXPECT_EQ(journal_id(api[0]->Fjournal), 2);
    EXPECT_EQ(api[1]->Fricid, group);
    EXPECT_EQ(journal_id(api[1]->Fjournal), 3);

    // Only the normal row has an api_pocsag entry, so one request is built, and it carries journal
    // ID 2.
    EXPECT_TRUE(forwarding->alarm_pocsag_to_api(*api[0]));
    const auto requests = take_all(q().BVHTTP_Queue);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->journal_id, 2);
}

TEST_F(PocsagRoad, CoordinatesOfARowWithExtraction) {
    start("");
    // SONDERFALL=1 switches on coordinate extraction for this row.
    row("6000001", "a", 0, "", 1);
    intake->alarm_pocsag_add({"6000001", "a", "Brand #K01;N50.5E8.25;", QDateTime(), asPOC32});
    intake->alarm_pocsag_add({"6000001", "a", "Brand ohne Ort", QDateTime(), asPOC32});
    drain();
    auto actions = take_all(q().ACTIONLIST_Queue);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->FAlarmData->Latitude, "50.5");
    EXPECT_EQ(actions[0]->FAlarmData->Longitude, "8.25");
    EXPECT_TRUE(actions[1]->FAlarmData->Latitude.isEmpty());
    EXPECT_TRUE(actions[1]->FAlarmData->Longitude.isEmpty());
    // A text without coordinates leaves Latitude and Longitude empty and writes a "!!" line. Only
    // the text that had coordinates adds an entry to koordinaten.
    EXPECT_EQ(count("!! Keine Koordinaten gefunden in [Brand ohne Ort]"), 1);
    ASSERT_EQ(koordinaten.size(), 1);
    EXPECT_EQ(koordinaten[0].KoordinatenRIC, "6000001");
    EXPECT_EQ(koordinaten[0].KoordinatenLAT, "50.5");
}

TEST_F(PocsagRoad, RequestsCarryCoordinatesOfTheLastThirtySeconds) {
    start("[traffic]\nsendername=Wache Nord\n");
    ctx->set_file_version("2.3.4.5");
    const int id = row("6000001", "a", 0, "", 1);
    ctx->sql("INSERT INTO api_pocsag (APIKEY, GRUPPENKUERZEL, POCSAGID, NACHRICHT, AKTIV, DELAY) "
             "VALUES ('KEYS123456-station', 'LZ1', :P, '[RIC]: [TEXT]', 1, 0)",
             {{"P", id}});
    // Runs the whole road: search, forward each alarm-API item, and return the built requests.
    const auto forward = [&] {
        drain();
        for (auto& match : take_all(q().POCSAG_API_Queue))
            EXPECT_TRUE(forwarding->alarm_pocsag_to_api(*match));
        return take_all(q().BVHTTP_Queue);
    };

    intake->alarm_pocsag_add({"6000001", "a", "Brand #K01;N50.5E8.25;", QDateTime(), asPOC32});
    auto requests = forward();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->Faction, apiTriggerGroupAlarm);
    EXPECT_EQ(requests[0]->Fgruppenkuerzel, "LZ1");
    // The template "[RIC]: [TEXT]" takes the text as received, with the coordinate part still in
    // it.
    EXPECT_EQ(requests[0]->Fnachricht, "6000001: Brand #K01;N50.5E8.25;");
    EXPECT_EQ(requests[0]->Fversion, "2.3.4.5");
    EXPECT_EQ(requests[0]->Fsendername, "Wache Nord");
    EXPECT_EQ(requests[0]->Flat, "50.5");
    EXPECT_EQ(requests[0]->Flong, "8.25");

    // thirty whole seconds later the coordinates still count, one second more and they do not
    ctx->advance(30);
    intake->alarm_pocsag_add({"6000001", "a", "Brand ohne Ort", QDateTime(), asPOC32});
    requests = forward();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->Flat, "50.5");
    ctx->advance(1);
    intake->alarm_pocsag_add({"6000001", "a", "Brand wieder ohne Ort", QDateTime(), asPOC32});
    requests = forward();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0]->Flat.isEmpty());
    EXPECT_TRUE(requests[0]->Flong.isEmpty());
}

int main(int argc, char** argv) {
    // The application object exists before any test builds Qt objects and lasts for the whole run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
