// The test-alarm supervision over a fake pipeline context with a clock that stands still: the
// loaders, the pass with its interval, retry wait and whole seconds, the refresh by the searches'
// test rows, a failing pass, and the operating report.

#include "service/core/alarms/checkevent_list.h"
#include "service/intake/checkevent/checkevent_supervision.h"
#include "service/intake/httptrigger/httptrigger_intake.h"
#include "service/intake/pocsag/pocsag_intake.h"
#include "service/intake/zvei/zvei_intake.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/stub_forwarding.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Records the forwarding calls the supervision makes; `failure` makes them throw.
class RecordingForwarding : public StubForwarding {
public:
    // httptrigger and qualify record each call's arguments in the order the calls arrive.
    RecordingForwarding() : StubForwarding(false) {}
    std::vector<std::pair<int, QString>> httptrigger;
    std::vector<int> qualify;
    // When this is set, alarm_httptrigger_to_api throws with this text before it records anything;
    // qualify_to_api ignores it.
    const char* failure = nullptr;

    bool alarm_httptrigger_to_api(int id, const QString& port) override {
        if (failure)
            throw std::runtime_error(failure);
        httptrigger.emplace_back(id, port);
        return true;
    }
    bool qualify_to_api(int id) override {
        qualify.push_back(id);
        return true;
    }
};

// ctx and forwarding are declared before checkevents because members are built in declaration
// order and it holds references to both.
struct Supervision {
    explicit Supervision(const QString& konfig = QString()) : ctx(konfig) {}

    // Returns the largest ID in the table after the insert, which the tests take to be the new
    // row's ID.
    int row(const QString& table, const QString& columns, const QString& values) {
        ctx.sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, values));
        return ctx.database().query("SELECT max(ID) AS ID FROM " + table).value(0).value("ID").toInt();
    }
    // One pass; the queued API and output items it left, as (source word or "API", ID).
    std::vector<std::pair<QString, int>> pass() {
        // After one timer tick the three queues are emptied in a fixed order: ZVEI_API, then
        // POCSAG_API, then the outputs. The result is therefore grouped by queue, not by the order
        // in which the alarms fired. HTTP-trigger alarms go to the forwarding object, not to these
        // queues.
        checkevents.tmr_checkeventTimer();
        std::vector<std::pair<QString, int>> out;
        for (const auto& o : take_all(ctx.queues().ZVEI_API_Queue))
            out.emplace_back("ZVEI_API", o->Fzveiid);
        for (const auto& o : take_all(ctx.queues().POCSAG_API_Queue))
            out.emplace_back("POCSAG_API", o->Fricid);
        for (const auto& o : take_all(ctx.queues().IOW_Out_Queue))
            out.emplace_back(o->Falarmfrom, o->Falarmfromid);
        return out;
    }

    FakePipelineContext ctx;
    RecordingForwarding forwarding;
    TCheckEventSupervision checkevents{ctx, forwarding};
};

using Items = std::vector<std::pair<QString, int>>;

} // namespace

// The inactive POCSAG row and the one with interval 0 are skipped. The loaders run POCSAG, ZVEI,
// HTTP trigger in that order, each entry starting with LastCheck at load time and LastAlarm at
// zero_time().
TEST(CheckEvents, LoadersTakeActiveRowsWithAnIntervalInTheirOrder) {
    Supervision s("[debug]\nlevel=3\n");
    const int p =
        s.row("pocsag", "RIC, SUB, AKTIV, CHECKINTERVAL, CHECKRETRYWAIT", "'1234567', 'a', 1, 600, 3600");
    s.row("pocsag", "RIC, SUB, AKTIV, CHECKINTERVAL, CHECKRETRYWAIT", "'1234568', 'a', 0, 600, 3600");
    s.row("pocsag", "RIC, SUB, AKTIV, CHECKINTERVAL, CHECKRETRYWAIT", "'1234569', 'a', 1, 0, 3600");
    const int z =
        s.row("zvei", "ZVEI, ZVEI_SIRENE, AKTIV, CHECKINTERVAL, CHECKRETRYWAIT", "'12345', '*', 1, 60, 120");
    const int h = s.row("httptrigger", "BEZEICHNUNG, PORT, AKTIV, CHECKINTERVAL, CHECKRETRYWAIT",
                        "'T', '03', 1, 30, 90");

    s.checkevents.load_checkevents();

    const auto entries = s.ctx.checkevent_list().entries();
    ASSERT_EQ(entries.size(), 3u);
    const struct {
        TDataSource ds;
        int id, interval, retry;
    } expected[] = {{dsPOCSAG, p, 600, 3600}, {dsZVEI, z, 60, 120}, {dsHTTPTRIGGER, h, 30, 90}};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].DataSource, expected[i].ds);
        EXPECT_EQ(entries[i].ID, expected[i].id);
        EXPECT_EQ(entries[i].CheckInterval, expected[i].interval);
        EXPECT_EQ(entries[i].CheckRetryWait, expected[i].retry);
        EXPECT_EQ(entries[i].LastCheck, s.ctx.now());
        EXPECT_EQ(entries[i].LastAlarm, TCheckEventList::zero_time());
    }
    const QStringList log = s.ctx.log();
    const QStringList lines{"get_checkevents_pocsag",      "get_checkevents_pocsag:[1]",
                            "get_checkevents_zvei",        "get_checkevents_zvei:[1]",
                            "get_checkevents_httptrigger", "get_checkevents_httptrigger:[1]"};
    // Each loader's two lines must come one right after the other, in loader order.
    EXPECT_EQ(log.mid(log.indexOf(lines.first()), lines.size()), lines);
}

// Dropping the pocsag table makes only its loader fail. The ZVEI row is still loaded even though
// it has no CHECKRETRYWAIT column.
TEST(CheckEvents, AFailingLoaderIsLoggedAndTheOthersRun) {
    Supervision s;
    s.row("zvei", "ZVEI, ZVEI_SIRENE, AKTIV, CHECKINTERVAL", "'12345', '*', 1, 60");
    s.ctx.sql("DROP TABLE pocsag");
    s.checkevents.load_checkevents();
    EXPECT_EQ(s.ctx.lines_with("!!! get_checkevents_pocsag ["), 1);
    EXPECT_EQ(s.ctx.checkevent_list().entries().size(), 1u);
}

// A ZVEI test row with interval 600 and retry wait 3600: the first alarm once more than 600 whole
// seconds have passed, the next one more than 3600 whole seconds after it.
TEST(CheckEvents, IntervalRetryWaitAndWholeSeconds) {
    // Elapsed time counts in whole seconds and must be more than the limit. For example, 600 999
    // ms counts as 600 s, which is not more than 600, while 601 000 ms raises the alarm. The retry
    // wait is measured from that alarm, so 3 600 999 ms later is 3600 whole seconds and does
    // nothing, and 3 601 000 ms raises the next one.
    Supervision s;
    const int z = s.row("zvei", "ZVEI, ZVEI_SIRENE, AKTIV, CHECKINTERVAL, CHECKRETRYWAIT",
                        "'12345', '*', 1, 600, 3600");
    s.checkevents.load_checkevents();
    const QDateTime start = s.ctx.now();

    struct Step {
        qint64 ms_after_start;
        bool alarm;
    } const steps[] = {
        {600'000, false},             // exactly the interval: not more
        {600'999, false},             // 600 whole seconds
        {601'000, true},              // 601 > 600
        {606'000, false},             // within the retry wait
        {601'000 + 3'600'999, false}, // 3600 whole seconds after the alarm
        {601'000 + 3'601'000, true},
    };
    for (const Step& step : steps) {
        s.ctx.set_now(start.addMSecs(step.ms_after_start));
        s.ctx.clear_log();
        const Items items = s.pass();
        if (step.alarm) {
            EXPECT_EQ(items, (Items{{"ZVEI_API", z}, {"ZVEI", z}})) << step.ms_after_start;
            EXPECT_EQ(s.ctx.lines_with("auslösen CheckEvent ZVEI "), 1);
            EXPECT_EQ(s.ctx.lines_with("letzter Check:["), 1);
        } else {
            EXPECT_TRUE(items.empty()) << step.ms_after_start;
            // A pass with nothing due leaves no line in the log.
            EXPECT_TRUE(s.ctx.log().isEmpty()) << "nothing due logs nothing";
        }
    }
}

// After 11 s with interval 10, the alarm lines show the load time with the interval and the zero
// time with the retry wait of 20, followed by the time of the alarm.
TEST(CheckEvents, FirstAlarmLinesShowTheTimesAndTheSettings) {
    Supervision s;
    const int p =
        s.row("pocsag", "RIC, SUB, AKTIV, CHECKINTERVAL, CHECKRETRYWAIT", "'1234567', 'a', 1, 10, 20");
    s.checkevents.load_checkevents();
    s.ctx.advance(11);
    EXPECT_EQ(s.pass(), (Items{{"POCSAG_API", p}, {"POCSAG", p}}));
    EXPECT_TRUE(s.ctx.log().contains("letzter Check:[12.12.2026 12:00:00] [10]"));
    EXPECT_TRUE(s.ctx.log().contains("letzter Alarm:[30.12.1899 00:00:00] [20]"));
    EXPECT_TRUE(s.ctx.log().contains("auslösen CheckEvent POCSAG 12.12.2026 12:00:11"));
}

// Test telegrams of the rows refresh their entries through the searches; FMS test rows have none.
TEST(CheckEvents, MatchingTestTelegramsRefreshTheirEntries) {
    Supervision s;
    const int z = s.row("zvei", "ZVEI, ZVEI_SIRENE, AKTIV, CHECKINTERVAL, CHECKRETRYWAIT",
                        "'12345', '*', 1, 600, 3600");
    const int p =
        s.row("pocsag", "RIC, SUB, AKTIV, CHECKINTERVAL, CHECKRETRYWAIT", "'1234567', 'a', 1, 600, 3600");
    const int h = s.row("httptrigger", "BEZEICHNUNG, PORT, AKTIV, CHECKINTERVAL, CHECKRETRYWAIT",
                        "'T', '03', 1, 600, 3600");
    s.checkevents.load_checkevents();
    TZveiIntake zvei(s.ctx);
    TPocsagKoordinatenList koordinaten;
    TPocsagIntake pocsag(s.ctx, koordinaten);
    THttpTriggerIntake trigger(s.ctx, s.forwarding);
    // As the service wires it when the supervision runs.
    trigger.set_checkevent_update(
        [&s](int id) { s.ctx.checkevent_list().checkevent_update(dsHTTPTRIGGER, id, s.ctx.now()); });

    // At 500 s each of the three intakes receives a test telegram. Each one logs "kein Alarm, nur
    // Update" and moves its entry's LastCheck to now.
    s.ctx.advance(500);
    EXPECT_TRUE(zvei.alarm_zvei_search({.Fzvei = "12345", .Fsirene = "", .Frequestapp = asFMS32}));
    EXPECT_TRUE(pocsag.alarm_pocsag_search({.Fric = "1234567",
                                            .Fsub = "a",
                                            .Ftext = "Probealarm",
                                            .Fuhrzeit = s.ctx.now(),
                                            .Frequestapp = asPOC32}));
    EXPECT_TRUE(trigger.httptriggerserver_dataevent("port03"));
    EXPECT_EQ(s.ctx.lines_equal("kein Alarm, nur Update"), 3);
    EXPECT_TRUE(s.forwarding.httptrigger.empty()) << "a test call raises nothing";
    for (const TCheckEventObject& e : s.ctx.checkevent_list().entries())
        EXPECT_EQ(e.LastCheck, s.ctx.now()) << e.DataSource;

    // 200 s after the refresh nothing is due. At 601 s, ZVEI and POCSAG alarms go to their queues,
    // and the HTTP trigger calls alarm_httptrigger_to_api once with an empty port.
    s.ctx.advance(200); // 700 s from the start, 200 s from the test telegrams
    EXPECT_TRUE(s.pass().empty());
    s.ctx.advance(401); // 601 s after them
    EXPECT_EQ(s.pass(), (Items{{"ZVEI_API", z}, {"POCSAG_API", p}, {"POCSAG", p}, {"ZVEI", z}}));
    EXPECT_EQ(s.forwarding.httptrigger, (std::vector<std::pair<int, QString>>{{h, QString()}}));
}

// The forwarding throws during the pass, and the pass logs the text. The next pass records exactly
// one call, because the failed call threw before recording anything.
TEST(CheckEvents, AFailingPassIsLoggedAndTheNextPassWorks) {
    Supervision s;
    s.row("httptrigger", "BEZEICHNUNG, PORT, AKTIV, CHECKINTERVAL, CHECKRETRYWAIT", "'T', '03', 1, 10, 10");
    s.checkevents.load_checkevents();
    s.ctx.advance(11);
    s.forwarding.failure = "API weg";
    s.pass();
    EXPECT_EQ(s.ctx.lines_equal("!!! tmr_checkeventTimer [API weg]"), 1);
    s.forwarding.failure = nullptr;
    s.ctx.advance(11);
    s.pass();
    EXPECT_EQ(s.forwarding.httptrigger.size(), 1u);
}

// Adding the same row twice gives two entries, and an update moves only the first match. An update
// for another data source with the same ID returns false.
TEST(CheckEvents, UpdateOfAnUnknownEntryDoesNothing) {
    TCheckEventList list;
    const QDateTime t(QDate(2026, 1, 1), QTime(8, 0));
    list.checkevent_add(dsZVEI, 7, 60, 60, t);
    list.checkevent_add(dsZVEI, 7, 60, 60, t); // a second entry of the same row stays as it is
    EXPECT_FALSE(list.checkevent_update(dsPOCSAG, 7, t.addSecs(30)));
    EXPECT_TRUE(list.checkevent_update(dsZVEI, 7, t.addSecs(30)));
    EXPECT_EQ(list.entries()[0].LastCheck, t.addSecs(30));
    EXPECT_EQ(list.entries()[1].LastCheck, t);
}

// Active qualify rows go to qualify_to_api in ID order, skipping the inactive middle row, and
// their count is logged. With the table dropped, the search logs one failure line.
TEST(Qualify, ActiveRowsGoToTheReport) {
    Supervision s("[debug]\nlevel=3\n[qualify]\nshow=1\n");
    const int a = s.row("qualify", "AKTIV", "1");
    s.row("qualify", "AKTIV", "0");
    const int b = s.row("qualify", "AKTIV", "1");
    s.checkevents.qualify_search();
    EXPECT_EQ(s.forwarding.qualify, (std::vector<int>{a, b}));
    EXPECT_TRUE(s.ctx.log().contains("qualify_search:[2]"));

    s.ctx.sql("DROP TABLE qualify");
    s.checkevents.qualify_search();
    EXPECT_EQ(s.ctx.lines_with("!!! qualify_search ["), 1);
}
