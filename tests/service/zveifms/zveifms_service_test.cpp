// ZVEI and FMS steps over a fake pipeline context: intake with its double test, the
// dispatcher's searches over a real configuration database, the stored vehicle status and the
// learned vehicle codes.

#include "service/core/alarms/audio_file_list.h"
#include "service/forwarding/api_forwarding.h"
#include "service/host/dispatch/branch_steps.h"
#include "service/host/dispatch/queue_dispatcher.h"
#include "service/intake/alarm_records.h"
#include "service/intake/fms/fms_intake.h"
#include "service/intake/sds/sds_intake.h"
#include "service/intake/zvei/zvei_intake.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/qt_print.h"
#include "tests/support/stub_forwarding.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

// A fake pipeline context with the ZVEI and FMS steps, and a dispatcher over its queues whose
// ZVEI and FMS branches call the steps as the service wires them; it runs one tick at a time.
struct ServiceFixture {
    // The fixture's members are all built before this body runs, so the dispatcher already exists
    // when the branches are set. The lambdas capture this, so each branch works on this fixture's
    // steps and context. konfig_extra is INI-style text that the tests use to switch on sections
    // such as "[debug]\nlevel=1\n", "[iow]\naktiv=1\n" or "[fms]\nautolearn=1\n".
    explicit ServiceFixture(const QString& konfig_extra = QString()) : ctx(konfig_extra) {
        dispatcher.set_branch<TZVEI_QueueObject>(
            [this](const TZVEI_QueueObject& o) { return zvei.alarm_zvei_search(o); });
        // fms_branch is given the log function and both FMS searches, by ISSI and by code. The
        // ISSI test expects "nutze ISSI [1234567]" in the log after one tick.
        dispatcher.set_branch<TFMS_QueueObject>(
            fms_branch([this](const QString& text) { ctx.writelog(text); },
                       [this](const TFMS_QueueObject& o) { return fms.alarm_fms_search_issi(o); },
                       [this](const TFMS_QueueObject& o) { return fms.alarm_fms_search_kennung(o); }));
    }

    // The context's debug level is copied onto the dispatcher before each tick. This lets a level
    // set through konfig_extra also govern the dispatcher's own lines, such as "queue ZVEI
    // [12345][0]" in the first ZVEI test.
    void tick() {
        dispatcher.set_debuglevel(ctx.debug_level());
        dispatcher.tick();
    }

    // Members are built in the order they are declared. ctx comes first, and audio_files comes
    // before forwarding and forwarding before fms, so every reference handed to a member's
    // constructor already points at a built object.
    FakePipelineContext ctx;
    TZveiIntake zvei{ctx};
    TAudioFileList audio_files;
    TApiForwarding forwarding{ctx, audio_files};
    TFmsIntake fms{ctx, forwarding};
    TQueueDispatcher dispatcher{ctx.queues(), [this](const QString& text) { ctx.writelog(text); }};
};

// Runs the INSERT and then reads last_insert_rowid() from the first result row, which gives the id
// of the row just added. Tests compare that id with Fzveiid and Falarmfromid. The sql must be an
// INSERT, or the id returned belongs to some earlier insert.
int insert_row(FakePipelineContext& ctx, const QString& sql, const QVariantMap& params) {
    ctx.database().exec(sql, params);
    return ctx.database()
        .query(QStringLiteral("SELECT last_insert_rowid() AS ID"))
        .value(0)
        .value("ID")
        .toInt();
}

// By default the row has no check interval and is active. The search test passes 3600 to get an
// update-only row and 0 or -1 for aktiv.
int zvei_row(FakePipelineContext& ctx, const QString& zvei, const QString& sirene, int checkinterval = 0,
             int aktiv = 1) {
    return insert_row(ctx,
                      "INSERT INTO zvei (ZVEI, ZVEI_SIRENE, CHECKINTERVAL, AKTIV) VALUES (:Z, :S, :C, :A)",
                      {{"Z", zvei}, {"S", sirene}, {"C", checkinterval}, {"A", aktiv}});
}

// Every row made here is active. The tests use TYP 0 for status rows, TYP 1 for text rows that may
// carry a REGEX, and TYP 2 for alarm rows.
int fms_row(FakePipelineContext& ctx, const QString& kennung, const QString& issi, int typ,
            const QString& status, const QString& regex = QString(), int checkinterval = 0) {
    return insert_row(
        ctx,
        "INSERT INTO fms (KENNUNG, ISSI, TYP, STATUS, REGEX, CHECKINTERVAL, AKTIV) "
        "VALUES (:K, :I, :T, :S, :R, :C, 1)",
        {{"K", kennung}, {"I", issi}, {"T", typ}, {"S", status}, {"R", regex}, {"C", checkinterval}});
}

// Counts the rows stored for one code. The learning tests use it to prove that exactly one row was
// added, or none.
int fms_rows_of(FakePipelineContext& ctx, const QString& kennung) {
    return ctx.database().query("SELECT ID FROM fms WHERE KENNUNG=:K", {{"K", kennung}}).size();
}

// "<no row>" stands in for a missing id, so a lost row cannot pass a check that expects an empty
// CURRENTSTATUS. The isEmpty guard also keeps first() from being called on an empty list.
QString current_status(FakePipelineContext& ctx, int id) {
    const auto rows = ctx.database().query("SELECT CURRENTSTATUS FROM fms WHERE ID=:ID", {{"ID", id}});
    return rows.isEmpty() ? QStringLiteral("<no row>") : rows.first().value("CURRENTSTATUS").toString();
}

// Every item of a queue, taken off it.
template <class T> std::vector<std::unique_ptr<T>> drain(TLockedQueue<T>& q) {
    // Items keep the order in which take hands them out. Tests read [0] as the first item queued,
    // for example api[0] as row and api[1] as other.
    std::vector<std::unique_ptr<T>> items;
    // take yields a null pointer once the queue is empty, which ends the loop.
    while (auto item = q.take())
        items.push_back(std::move(item));
    return items;
}

// ---------------------------------------------------------------- ZVEI

TEST(Zvei, ConfiguredCodeAlarmsOnceDoubleIsLoggedOtherCodeAlarms) {
    // Level 1 is needed so the debug lines checked below, such as "queue ZVEI" and
    // "alarm_zvei_search", are written.
    ServiceFixture f("[debug]\nlevel=1\n");
    FakePipelineContext& ctx = f.ctx;
    const int row = zvei_row(ctx, "12345", "*");
    const int other = zvei_row(ctx, "23456", "*");

    f.zvei.alarm_zvei_add({"12345", "0", "1", asMONITORD});
    // The same code and siren field come again with no clock advance, so they fall within the
    // double time: the telegram is logged as a double and not queued. That leaves two items, for
    // 12345 and 23456.
    f.zvei.alarm_zvei_add({"12345", "0", "1", asMONITORD});
    f.zvei.alarm_zvei_add({"23456", "0", "1", asMONITORD});
    EXPECT_EQ(ctx.lines_equal("OK Alarm:[12345]"), 1);
    EXPECT_EQ(ctx.lines_equal("Doppelalarm (ignoriert):[12345]"), 1);
    EXPECT_EQ(ctx.lines_equal("OK Alarm:[23456]"), 1);
    // ASSERT stops the test here, so the ticks below never run on an unexpected queue.
    ASSERT_EQ(ctx.queues().ZVEI_Queue.count(), 2);

    // Two ticks empty a queue that holds two items.
    f.tick();
    f.tick();
    EXPECT_EQ(ctx.queues().ZVEI_Queue.count(), 0);
    EXPECT_EQ(ctx.lines_equal("queue ZVEI [12345][0]"), 1);
    EXPECT_EQ(ctx.lines_equal("alarm_zvei_search:[12345][0]"), 1);
    // Each search queues one API item that carries the matched row id and the requesting app.
    const auto api = drain(ctx.queues().ZVEI_API_Queue);
    ASSERT_EQ(api.size(), 2u);
    EXPECT_EQ(api[0]->Fzveiid, row);
    EXPECT_EQ(api[0]->Frequestapp, asMONITORD);
    EXPECT_EQ(api[1]->Fzveiid, other);
    const auto actions = drain(ctx.queues().ACTIONLIST_Queue);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->Falarmfrom, "ZVEI");
    EXPECT_EQ(actions[0]->Falarmfromid, row);
    // ZVEI action items carry no text and no alarm record, unlike the FMS status actions later in
    // this file.
    EXPECT_TRUE(actions[0]->Ftext.isEmpty());
    EXPECT_FALSE(actions[0]->FAlarmData);
    // without [iow] aktiv no output items
    EXPECT_EQ(ctx.queues().IOW_Out_Queue.count(), 0);
}

TEST(Zvei, AnotherSirenFieldIsNoDoubleAndConcurrentDeliveriesAlarmOnce) {
    ServiceFixture f;
    FakePipelineContext& ctx = f.ctx;
    // Siren field "0" and siren field "1" count as different telegrams, so both are queued.
    f.zvei.alarm_zvei_add({"12345", "0", "", asFMS32});
    f.zvei.alarm_zvei_add({"12345", "1", "", asFMS32});
    EXPECT_EQ(ctx.queues().ZVEI_Queue.count(), 2);

    // the same telegram from several receivers at once
    std::vector<std::unique_ptr<QThread>> threads;
    // Six threads deliver the identical telegram at once. Only one may be accepted: 2 + 1 gives 3
    // queued, and the other five are logged as doubles. This holds only if the double check and
    // the recording of the telegram happen as one step under concurrency.
    for (int i = 0; i < 6; ++i)
        threads.emplace_back(QThread::create([&f] { f.zvei.alarm_zvei_add({"77777", "2", "", asCULT}); }));
    for (auto& t : threads)
        t->start();
    for (auto& t : threads)
        t->wait();
    EXPECT_EQ(ctx.queues().ZVEI_Queue.count(), 3);
    EXPECT_EQ(ctx.lines_equal("Doppelalarm (ignoriert):[77777]"), 5);
}

TEST(Zvei, SearchBySirenWildcardCheckIntervalAndActiveFlag) {
    // With [iow] active, every alarmed row also produces an IOW output item.
    ServiceFixture f("[iow]\naktiv=1\n");
    FakePipelineContext& ctx = f.ctx;
    const int any = zvei_row(ctx, "12345", "*");
    const int two = zvei_row(ctx, "12345", "2");
    zvei_row(ctx, "12345", "3", 3600);
    zvei_row(ctx, "54321", "*", 0, 0);
    // An aktiv of -1 still counts as active, so a check for aktiv == 1 would break the last case.
    const int minus_one = zvei_row(ctx, "11111", "*", 0, -1); // any non-zero value is active

    struct Case {
        const char* zvei;
        const char* sirene;
        std::vector<int> alarmed;
        int updates;
    };
    // Worked example: code 12345 with siren "2" matches the wildcard row and row two. Siren "3"
    // matches only the wildcard, because the "3" row has a 3600 s check interval and is logged as
    // an update instead. Siren "9" matches only the wildcard. Code 54321 hits only an inactive
    // row, and 99999 matches nothing.
    const Case cases[] = {
        {"12345", "2", {any, two}, 0},  {"12345", "3", {any}, 1},
        {"12345", "9", {any}, 0},       {"54321", "1", {}, 0}, // inactive row
        {"99999", "1", {}, 0},                                 // unknown code
        {"11111", "1", {minus_one}, 0},
    };
    for (const Case& c : cases) {
        // The log is cleared per case, so the line counts below belong to this case alone.
        ctx.clear_log();
        // The search answers true even when no row matches, as in the inactive and unknown cases.
        EXPECT_TRUE(f.zvei.alarm_zvei_search({.Fzvei = c.zvei, .Fsirene = c.sirene, .Frequestapp = asCULT}));
        std::vector<int> ids;
        for (const auto& item : drain(ctx.queues().ZVEI_API_Queue))
            ids.push_back(item->Fzveiid);
        // Sorting makes the comparison independent of the order in which matching rows were
        // queued.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.alarmed) << c.zvei << "/" << c.sirene;
        const auto outputs = drain(ctx.queues().IOW_Out_Queue);
        EXPECT_EQ(outputs.size(), c.alarmed.size());
        for (const auto& o : outputs)
            EXPECT_EQ(o->Falarmfrom, "ZVEI");
        EXPECT_EQ(drain(ctx.queues().ACTIONLIST_Queue).size(), c.alarmed.size());
        EXPECT_EQ(ctx.lines_equal("kein Alarm, nur Update"), c.updates) << c.zvei << "/" << c.sirene;
        EXPECT_EQ(ctx.lines_equal("normaler Alarm"), static_cast<int>(c.alarmed.size()));
    }
    // every search leaves an entry for the status page
    EXPECT_EQ(ctx.web_log().WebLogList().count(), 6);
}

TEST(Zvei, ProxyCopyOfEveryTelegramWhileTheProxyRuns) {
    ServiceFixture f("[message_proxy_monitord]\naktiv=1\n");
    FakePipelineContext& ctx = f.ctx;
    f.zvei.alarm_zvei_add({"12345", "0", "", asMONITORD});
    // The proxy gets a copy of the double as well, but only the first telegram reaches ZVEI_Queue.
    f.zvei.alarm_zvei_add({"12345", "0", "", asMONITORD}); // a double is re-sent as well
    EXPECT_EQ(ctx.queues().ZVEI_Queue.count(), 1);
    const auto copies = drain(ctx.queues().PROXY_Queue);
    ASSERT_EQ(copies.size(), 2u);
    // copies[1] is the copy of the double. It carries the ZVEI source, the code and the siren
    // field.
    EXPECT_EQ(copies[1]->FDataSource, dsZVEI);
    EXPECT_EQ(copies[1]->Fzvei, "12345");
    EXPECT_EQ(copies[1]->Fzvei_sirene, "0");

    // This second fixture has no proxy section, so its PROXY_Queue stays empty.
    ServiceFixture quiet; // proxy off: nothing piles up
    quiet.zvei.alarm_zvei_add({"12345", "0", "", asMONITORD});
    EXPECT_EQ(quiet.ctx.queues().PROXY_Queue.count(), 0);
}

// ---------------------------------------------------------------- FMS: status and learning

TEST(Fms, StatusTelegramStoresCurrentStatusAndReportsFittingRows) {
    ServiceFixture f("[debug]\nlevel=1\n");
    FakePipelineContext& ctx = f.ctx;
    // The row fits status 2 only. The sibling row of the same code is a text row with a wildcard
    // status.
    const int row = fms_row(ctx, "12345678", "", 0, "2");
    const int sibling = fms_row(ctx, "12345678", "", 1, "*");

    // status 3 does not fit the row's status 2: stored all the same
    f.fms.alarm_fms_add({"12345678", "3", "", "0"});
    // The tick hands the queued telegram to the FMS branch, which stores the status and then looks
    // for fitting rows.
    f.tick();
    EXPECT_EQ(current_status(ctx, row), "3");
    EXPECT_EQ(current_status(ctx, sibling), "3"); // every row of the vehicle
    EXPECT_EQ(ctx.lines_equal("FMS-Status Auto-Update lokal"), 1);
    EXPECT_EQ(ctx.lines_equal("FMS-Status Aktion nicht vorhanden"), 1);
    // No row fits status 3, so no action list is queued.
    EXPECT_EQ(ctx.queues().ACTIONLIST_Queue.count(), 0);

    // status 2 fits: reported and its action list queued with a record of the telegram
    f.fms.alarm_fms_add({"12345678", "2", "", "0"});
    f.tick();
    EXPECT_EQ(current_status(ctx, row), "2");
    EXPECT_EQ(ctx.lines_equal("FMS-Status Update remote"), 1);
    // The report line carries the row id, the code and the status. For example, for row id 1 it
    // reads "alarm_fms_status_to_api:[1][12345678][2]".
    EXPECT_EQ(ctx.lines_equal(QStringLiteral("alarm_fms_status_to_api:[%1][12345678][2]").arg(row)), 1);
    const auto actions = drain(ctx.queues().ACTIONLIST_Queue);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->Falarmfrom, "FMS");
    EXPECT_EQ(actions[0]->Falarmfromid, row);
    ASSERT_TRUE(actions[0]->FAlarmData);
    EXPECT_EQ(actions[0]->FAlarmData->FMS_KENNUNG, "12345678");
    EXPECT_EQ(actions[0]->FAlarmData->FMS_STATUS, "2");
    EXPECT_EQ(actions[0]->FAlarmData->FMS_RICHTUNG, "0");
    EXPECT_EQ(actions[0]->FAlarmData->DataSource, dsFMS);
    EXPECT_EQ(actions[0]->FAlarmData->AlarmZeit, ctx.now()); // the pipeline's clock

    // the same telegram again within the double-alarm time
    f.fms.alarm_fms_add({"12345678", "2", "", "0"});
    EXPECT_EQ(ctx.lines_equal("Doppelalarm (ignoriert) [12345678][2]"), 1);
    // The ticks above already emptied FMS_Queue, so a count of 0 shows that the double was not
    // queued.
    EXPECT_EQ(ctx.queues().FMS_Queue.count(), 0);
}

TEST(Fms, CallRequestToTheVehicleIsReportedOnceAndNotStored) {
    // Direction "1" marks a telegram sent to the vehicle, as in the "Lst->Fzg" case of the
    // alarm-row test.
    ServiceFixture f("[debug]\nlevel=1\n");
    FakePipelineContext& ctx = f.ctx;
    const int row = fms_row(ctx, "11112222", "", 0, "*");
    // The search is called directly, without passing through the queue and the dispatcher.
    EXPECT_TRUE(f.fms.alarm_fms_search_kennung(
        {.Fkennung = "11112222", .Fstatus = "3", .Ftext = "", .Frichtung = "1"}));
    EXPECT_EQ(ctx.lines_equal("FMS-Status Update remote [C Anforderung]"), 1);
    // Exactly one report is made, even though the wildcard row would fit status 3.
    EXPECT_EQ(ctx.lines_with("alarm_fms_status_to_api:"), 1);
    EXPECT_EQ(current_status(ctx, row), ""); // a status sent to the vehicle is not its own
    // A call request queues no action list.
    EXPECT_EQ(ctx.queues().ACTIONLIST_Queue.count(), 0);
}

TEST(Fms, LearningStoresAnUnknownCodeOnce) {
    ServiceFixture f("[fms]\nautolearn=1\n");
    FakePipelineContext& ctx = f.ctx;
    // Status "2" appears twice, and the second one falls within the double time. The learning
    // check must still add only one row across all six telegrams.
    const char* statuses[] = {"1", "2", "3", "4", "2", "6"};
    for (const char* status : statuses)
        f.fms.alarm_fms_add({"99990001", status, "", "0"});
    EXPECT_EQ(fms_rows_of(ctx, "99990001"), 1);
    EXPECT_EQ(ctx.lines_equal("neu anlegen: [99990001]"), 1);
    const auto learned = ctx.database().query("SELECT * FROM fms WHERE KENNUNG='99990001'");
    // A learned row is a status row (TYP 0) and is active.
    EXPECT_EQ(learned.first().value("TYP").toInt(), 0);
    EXPECT_EQ(learned.first().value("AKTIV").toInt(), 1);

    // a vehicle with two configured rows is known: no third row
    fms_row(ctx, "55556666", "", 0, "*");
    fms_row(ctx, "55556666", "", 1, "*");
    for (const char* status : statuses)
        f.fms.alarm_fms_add({"55556666", status, "", "0"});
    EXPECT_EQ(fms_rows_of(ctx, "55556666"), 2);
    EXPECT_EQ(ctx.lines_equal("neu anlegen: [55556666]"), 0);
}

TEST(Fms, LearningFromSeveralThreadsAtOnceAddsOneRow) {
    ServiceFixture f("[fms]\nautolearn=1\n");
    FakePipelineContext& ctx = f.ctx;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < 6; ++i)
        threads.emplace_back(QThread::create([&f, i] {
            f.fms.alarm_fms_add({"44443333", QString::number(i + 1), QString(), "0"});
        }));
    for (auto& t : threads)
        t->start();
    for (auto& t : threads)
        t->wait();
    EXPECT_EQ(fms_rows_of(ctx, "44443333"), 1);
    EXPECT_EQ(ctx.queues().FMS_Queue.count(), 6);
    // No failure line may appear, for example from a second insert of the same code. On failure
    // the whole log is printed to help find the cause.
    EXPECT_EQ(ctx.lines_with("!!!"), 0) << ctx.log().join('\n').toStdString();
}

TEST(Fms, LearningIsOffByDefault) {
    ServiceFixture f;
    // Without [fms] autolearn the telegram is still queued, but no row is stored.
    f.fms.alarm_fms_add({"12121212", "3", "", "0"});
    EXPECT_EQ(fms_rows_of(f.ctx, "12121212"), 0);
    EXPECT_EQ(f.ctx.queues().FMS_Queue.count(), 1);
}

// ---------------------------------------------------------------- FMS: ISSI

TEST(Fms, IssiStatusMatchesItsRowAndTheWildcardRow) {
    ServiceFixture f("[debug]\nlevel=1\n");
    FakePipelineContext& ctx = f.ctx;
    const int own = fms_row(ctx, "K1", "1234567", 0, "*");
    // The K2 row takes any ISSI, because its ISSI is "*".
    const int any = fms_row(ctx, "K2", "*", 0, "*");

    f.fms.alarm_fms_issi_add("1234567", "2");
    // The double check for ISSI telegrams is keyed on ISSI and status, as the logged
    // "[1234567][2]" shows.
    f.fms.alarm_fms_issi_add("1234567", "2");
    EXPECT_EQ(ctx.lines_equal("Doppelalarm (ignoriert) [1234567][2]"), 1);
    ASSERT_EQ(ctx.queues().FMS_Queue.count(), 1);
    f.tick();
    EXPECT_EQ(ctx.lines_equal("nutze ISSI [1234567]"), 1);
    // "gefunden:[2]" counts the two matched rows: the own row and the wildcard row.
    EXPECT_EQ(ctx.lines_equal("alarm_fms_search_issi gefunden:[2]"), 1);
    EXPECT_EQ(current_status(ctx, own), "2"); // stored by the ISSI
    const auto actions = drain(ctx.queues().ACTIONLIST_Queue);
    ASSERT_EQ(actions.size(), 2u);
    for (const auto& a : actions) {
        ASSERT_TRUE(a->FAlarmData);
        EXPECT_EQ(a->FAlarmData->FMS_ISSI, "1234567");
        // The telegram came by ISSI, so the alarm record carries the ISSI and no code.
        EXPECT_TRUE(a->FAlarmData->FMS_KENNUNG.isEmpty());
    }
    // The order of the two actions is not fixed, so the test only checks that one of them belongs
    // to the wildcard row.
    EXPECT_TRUE(actions[0]->Falarmfromid == any || actions[1]->Falarmfromid == any);

    // another ISSI matches the wildcard row only
    ctx.clear_log();
    // A different ISSI matches only the wildcard row ("gefunden:[1]"), and the own row keeps its
    // stored status "2".
    EXPECT_TRUE(f.fms.alarm_fms_search_issi({.Fissi = "7654321", .Fstatus = "4", .Frichtung = "0"}));
    EXPECT_EQ(ctx.lines_equal("alarm_fms_search_issi gefunden:[1]"), 1);
    EXPECT_EQ(current_status(ctx, own), "2");
}

// ---------------------------------------------------------------- FMS: alarm rows

TEST(Fms, TextAndStatusAlarmRows) {
    ServiceFixture f("[debug]\nlevel=1\n[iow]\naktiv=1\n");
    FakePipelineContext& ctx = f.ctx;
    // text_any takes any status but needs "Brand" in the text. text_a needs status "A" and has no
    // expression, so it takes any text. alarm2 is an alarm row for status 5.
    const int text_any = fms_row(ctx, "TXT", "", 1, "*", "Brand");
    const int text_a = fms_row(ctx, "TXT", "", 1, "A", "");
    const int alarm2 = fms_row(ctx, "ALM", "", 2, "5");

    struct Case {
        const char* kennung;
        const char* status;
        const char* text;
        const char* richtung;
        std::vector<int> alarmed;
        const char* line; // a line the case must log
    };
    // Worked example: "Brand in X" fits both text rows. "Wasser" fails the expression, so only
    // text_a fires. Status "B" fits text_any only by its wildcard status, and that row's
    // expression then fails, so nothing fires. For ALM, status 6 fires nothing in either
    // direction, but direction 0 still logs the "Fzg->Lst" line, while direction 1 logs that the
    // action is missing.
    const Case cases[] = {
        {"TXT", "A", "Brand in X", "1", {text_any, text_a}, "regex erfolgreich"},
        {"TXT", "A", "Wasser", "1", {text_a}, "regex nicht erfolgreich"},
        {"TXT", "B", "Wasser", "1", {}, "keine Zuordnung für Status gefunden"},
        {"ALM", "5", "", "0", {alarm2}, "FMS-Alarmierung Fzg->Lst"},
        {"ALM", "6", "", "0", {}, "FMS-Alarmierung Fzg->Lst"},
        {"ALM", "6", "", "1", {}, "FMS-Alarmierung Aktion nicht vorhanden"},
        {"ALM", "5", "", "1", {alarm2}, "FMS-Alarmierung Lst->Fzg"},
    };
    for (const Case& c : cases) {
        ctx.clear_log();
        const int records_before = ctx.alarm_list().size();
        EXPECT_TRUE(f.fms.alarm_fms_search_kennung(
            {.Fkennung = c.kennung, .Fstatus = c.status, .Ftext = c.text, .Frichtung = c.richtung}));
        std::vector<int> alarmed;
        // Matched rows are read from the log line "alarm_fms_to_api:[id][text]" and checked in the
        // order text_any, text_a, alarm2. The expected vectors above use the same order.
        for (int id : {text_any, text_a, alarm2})
            if (ctx.lines_equal(QStringLiteral("alarm_fms_to_api:[%1][%2]").arg(id).arg(c.text)) == 1)
                alarmed.push_back(id);
        const QString name = QStringLiteral("%1/%2/%3/%4").arg(c.kennung, c.status, c.text, c.richtung);
        EXPECT_EQ(alarmed, c.alarmed) << name.toStdString();
        EXPECT_EQ(ctx.lines_equal(QString::fromUtf8(c.line)), 1) << name.toStdString();
        // Each alarmed row adds exactly one record to the alarm list.
        EXPECT_EQ(ctx.alarm_list().size() - records_before, static_cast<int>(c.alarmed.size()));
        EXPECT_EQ(drain(ctx.queues().IOW_Out_Queue).size(), c.alarmed.size());
        EXPECT_EQ(ctx.queues().ACTIONLIST_Queue.count(), 0); // alarm rows run no action list
    }
}

TEST(Fms, InvalidExpressionIsLoggedAndTheOtherRowsStillRun) {
    ServiceFixture f("[debug]\nlevel=1\n");
    FakePipelineContext& ctx = f.ctx;
    // "(unclosed" cannot be compiled as an expression. The test expects this to give one failure
    // line without stopping the search over the remaining rows.
    fms_row(ctx, "RGX", "", 1, "*", "(unclosed");
    const int good = fms_row(ctx, "RGX", "", 1, "A", "Einsatz");
    EXPECT_TRUE(f.fms.alarm_fms_search_kennung(
        {.Fkennung = "RGX", .Fstatus = "A", .Ftext = "Einsatz 1", .Frichtung = "1"}));
    EXPECT_EQ(ctx.lines_with("!!! alarm_fms_search_kennung "), 1);
    EXPECT_EQ(ctx.lines_equal(QStringLiteral("alarm_fms_to_api:[%1][Einsatz 1]").arg(good)), 1);
}

TEST(Fms, IssiTextRowWithExpressionRaisesNothing) {
    ServiceFixture f("[debug]\nlevel=1\n");
    FakePipelineContext& ctx = f.ctx;
    // This text row has an ISSI, no code and the expression "Brand". The ISSI search below carries
    // no text.
    fms_row(ctx, "", "2223334", 1, "*", "Brand");
    const int plain = fms_row(ctx, "X", "2223334", 1, "7", "");
    EXPECT_TRUE(f.fms.alarm_fms_search_issi({.Fissi = "2223334", .Fstatus = "7", .Frichtung = "0"}));
    // The expression is logged, but the row raises nothing, since there is no text for it to
    // match. Only the plain row alarms, with empty text in "[%1][]".
    EXPECT_EQ(ctx.lines_equal("regex:[Brand]"), 1);
    EXPECT_EQ(ctx.lines_with("alarm_fms_to_api:"), 1);
    EXPECT_EQ(ctx.lines_equal(QStringLiteral("alarm_fms_to_api:[%1][]").arg(plain)), 1);
}

// ---------------------------------------------------------------- double window

// The searches of ZVEI, FMS (by code and by ISSI) and SDS read their rows alike: a query that fails
// gives the search's own line with the error, the search answers false (the dispatcher retries),
// nothing is queued, and the database lock is free again.
TEST(ZveiFms, AFailingQueryOfEachSearchIsItsOwnLineAndFreesTheDatabase) {
    // Each case names the table to drop, the search to run and a pattern its failure line must
    // match.
    struct Case {
        const char* table;
        std::function<bool(ServiceFixture&)> search;
        const char* line; // a pattern; the error text runs over several lines
    };
    const Case cases[] = {
        {"zvei",
         [](ServiceFixture& f) {
             return f.zvei.alarm_zvei_search({.Fzvei = "12345", .Fsirene = "0", .Frequestapp = asMONITORD});
         },
         R"(^!!! alarm_zvei_search \[no such table: zvei .*\]$)"},
        {"fms",
         [](ServiceFixture& f) {
             return f.fms.alarm_fms_search_kennung(
                 {.Fkennung = "31313131", .Fstatus = "3", .Frichtung = "0"});
         },
         R"(^!!! alarm_fms_search_kennung no such table: fms )"},
        {"fms",
         [](ServiceFixture& f) {
             return f.fms.alarm_fms_search_issi({.Fissi = "2223334", .Fstatus = "3", .Frichtung = "0"});
         },
         R"(^!!! alarm_fms_search_issi no such table: fms )"},
        {"sds",
         [](ServiceFixture& f) {
             // The SDS step is built on the spot over the fixture's context and forwarding,
             // because the fixture holds no SDS step.
             return TSdsIntake(f.ctx, f.forwarding)
                 .alarm_sds_search(TSDS_QueueObject{{.Fservice = "12",
                                                     .Fprotocol = "1",
                                                     .Fcalling_identity = "1",
                                                     .Fcalling_identity_type = "1",
                                                     .Fcalled_identity = "1",
                                                     .Fcalled_identity_type = "1",
                                                     .Ftext = "x"},
                                                    asTETRA});
         },
         R"(^!!! alarm_sds_search no such table: sds )"},
    };
    // Each case gets a fresh fixture, so a dropped table cannot affect the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ServiceFixture f("[debug]\nlevel=1\n");
        // Dropping the table makes the search's query fail with "no such table".
        f.ctx.sql(QStringLiteral("DROP TABLE %1").arg(QLatin1String(c.table)));
        // The log is cleared after the setup, so only lines written by the search are counted.
        f.ctx.clear_log();
        EXPECT_FALSE(c.search(f));
        const QStringList failures = f.ctx.log().filter(QStringLiteral("!!!"));
        ASSERT_EQ(failures.size(), 1) << failures.join('\n').toStdString();
        // The error text runs over several lines, so "." must match newlines as well. The ZVEI
        // pattern also expects the closing bracket at the very end.
        const QRegularExpression line(QString::fromUtf8(c.line),
                                      QRegularExpression::DotMatchesEverythingOption);
        EXPECT_TRUE(line.match(failures.first()).hasMatch()) << failures.first().toStdString();
        // A failed search may leave nothing in any output queue.
        EXPECT_EQ(f.ctx.queues().ZVEI_API_Queue.count() + f.ctx.queues().IOW_Out_Queue.count() +
                      f.ctx.queues().ACTIONLIST_Queue.count() + f.ctx.queues().SDS_API_Queue.count(),
                  0);
        bool free = false;
        // The lock is tried from another thread. If the search had left the lock held on this
        // thread, it then shows as taken, even where the lock would let its holder take it again.
        std::thread other([&] {
            free = f.ctx.database().db_lock().tryLock();
            if (free)
                f.ctx.database().db_lock().unlock();
        });
        other.join();
        EXPECT_TRUE(free);
    }
}

TEST(ZveiFms, DoubleWindowEndsWithTheDoubleAlarmTime) {
    // Worked timing with doppel_timeout=30: a delivery at t+0 is accepted, a delivery at t+30 s is
    // still a double, and a delivery at t+30.001 s is accepted again.
    ServiceFixture f("[alarm]\ndoppel_timeout=30\n");
    FakePipelineContext& ctx = f.ctx;
    struct Case {
        const char* name;
        std::function<void()> deliver;
        std::function<int()> queued;
    };
    // ZVEI and FMS use separate queues, but the FMS and ISSI cases share FMS_Queue. Each case
    // therefore measures against its own count before. The cases use different telegrams, so the
    // clock advanced by earlier cases does not matter.
    const Case cases[] = {
        {"ZVEI",
         [&f] {
             f.zvei.alarm_zvei_add({"12345", "0", "", asMONITORD});
         },
         [&ctx] { return ctx.queues().ZVEI_Queue.count(); }},
        {"FMS",
         [&f] {
             f.fms.alarm_fms_add({"12345678", "3", "", "0"});
         },
         [&ctx] { return ctx.queues().FMS_Queue.count(); }},
        {"ISSI", [&f] { f.fms.alarm_fms_issi_add("1234567", "3"); },
         [&ctx] { return ctx.queues().FMS_Queue.count(); }},
    };
    for (const Case& c : cases) {
        const int before = c.queued();
        c.deliver();
        // Exactly the limit still counts as inside the window, so the window is closed at its end.
        ctx.advance(30); // the limit itself still counts as a double
        c.deliver();
        EXPECT_EQ(c.queued() - before, 1) << c.name;
        ctx.advance_ms(1);
        c.deliver();
        EXPECT_EQ(c.queued() - before, 2) << c.name;
    }
}

// ---------------------------------------------------------------- replayed telegrams

// A ZVEI, FMS or SDS telegram the journal replays at a start goes back into the alarm list with the
// time it was first accepted: the same telegram again within doppel_timeout of that time is a
// double; once the window has passed since the accept it is taken again. The POCSAG search records
// a replayed telegram itself (with the accepted time it carries), so it has no record here.
TEST(ReplayedTelegram, IsADoubleWithinTheWindowOfItsAcceptedTime) {
    struct Case {
        const char* kind;
        TJournalTelegram replayed;
        std::function<void(FakePipelineContext&, TAlarmForwarding&)> repeat;
        QString double_line;
        QString accept_line;
    };
    // Each case pairs a replayed telegram with a live repeat of the same telegram, plus the line
    // the repeat logs as a double and the line it logs when accepted.
    const std::vector<Case> cases = {
        {"ZVEI", TZVEI_QueueObject{.Fzvei = "12345", .Fsirene = "1"},
         [](FakePipelineContext& ctx, TAlarmForwarding&) {
             TZveiIntake(ctx).alarm_zvei_add({"12345", "1", "K1", asUnknown});
         },
         "Doppelalarm (ignoriert):[12345]", "OK Alarm:[12345]"},
        {"FMS by code", TFMS_QueueObject{.Fkennung = "11112222", .Fstatus = "3", .Frichtung = "0"},
         [](FakePipelineContext& ctx, TAlarmForwarding& forwarding) {
             TFmsIntake(ctx, forwarding).alarm_fms_add({"11112222", "3", "", "0"});
         },
         "Doppelalarm (ignoriert) [11112222][3]", "OK Alarm: [11112222][3]"},
        {"FMS by ISSI", TFMS_QueueObject{.Fissi = "4711", .Fstatus = "7", .Frichtung = "0"},
         [](FakePipelineContext& ctx, TAlarmForwarding& forwarding) {
             TFmsIntake(ctx, forwarding).alarm_fms_issi_add("4711", "7");
         },
         "Doppelalarm (ignoriert) [4711][7]", "OK Alarm: [4711][7]"},
        {"SDS",
         TSDS_QueueObject{{.Fservice = "12",
                           .Fprotocol = "130",
                           .Fcalling_identity = "1001",
                           .Fcalling_identity_type = "ISSI",
                           .Fcalled_identity = "2002",
                           .Fcalled_identity_type = "GSSI",
                           .Ftext = "Brand"}},
         [](FakePipelineContext& ctx, TAlarmForwarding& forwarding) {
             TSdsIntake(ctx, forwarding)
                 .alarm_sds_add("12", "130", "1001", "ISSI", "2002", "GSSI", "Brand", asTETRA);
         },
         "Doppelalarm (ignoriert)", "OK SDS Alarm:"},
    };
    for (const Case& c : cases) {
        // With doppel_timeout=60, a record accepted 50 s ago still covers the repeat, which is
        // then a double. A record accepted 70 s ago no longer covers it, so the repeat is
        // accepted.
        for (const int age : {50, 70}) {
            SCOPED_TRACE(std::string(c.kind) + ", accepted " + std::to_string(age) + " s before");
            // A fresh context per run means the alarm list holds only the replayed record.
            FakePipelineContext ctx("[alarm]\ndoppel_timeout=60\n");
            StubForwarding forwarding(true);
            // The record takes the accepted time, placed age seconds before the context's clock,
            // instead of the time of the replay.
            const PAlarmData record = replayed_alarm_record(c.replayed, ctx.now().addSecs(-age));
            ASSERT_TRUE(record);
            // The record is added to the alarm list the same way a replay at start would add it.
            ctx.alarm_list().add(record);
            c.repeat(ctx, forwarding);
            // lines_with counts lines that contain the text. This is why the SDS lines can be
            // given as prefixes only.
            EXPECT_EQ(ctx.lines_with(c.double_line), age < 60 ? 1 : 0) << ctx.log().join('\n').toStdString();
            EXPECT_EQ(ctx.lines_with(c.accept_line), age < 60 ? 0 : 1) << ctx.log().join('\n').toStdString();
        }
    }
    // A POCSAG telegram gives no record, matching the note above this test.
    EXPECT_FALSE(replayed_alarm_record(TPOCSAG_QueueObject{.Fric = "1234567"}, QDateTime::currentDateTime()));
}

// ---------------------------------------------------------------- failures

TEST(ZveiFms, ClosedDatabaseIsLoggedAndTheItemIsRetriedThenDropped) {
    ServiceFixture f("[fms]\nautolearn=1\n");
    FakePipelineContext& ctx = f.ctx;
    // With the database closed, every step below that touches it must fail, log a failure line,
    // and go on.
    ctx.database().close();

    f.fms.alarm_fms_add({"31313131", "3", "", "0"}); // learning fails, the telegram goes on
    EXPECT_EQ(ctx.lines_with("!!! alarm_fms_kennung_check: ["), 1);
    EXPECT_EQ(ctx.lines_with("neu anlegen"), 0);
    EXPECT_EQ(ctx.queues().FMS_Queue.count(), 1);
    // Storing a status fails on the closed database, returns false and logs its own line.
    EXPECT_FALSE(f.fms.alarm_fms_status_set("31313131", "3"));
    EXPECT_EQ(ctx.lines_with("!!! alarm_fms_status_set ["), 1);

    f.zvei.alarm_zvei_add({"12345", "0", "", asMONITORD});
    // Each tick retries both the ZVEI and the FMS item. After max_attempts failed attempts each
    // item is dropped. So every failure line appears exactly max_attempts times, and both queues
    // end empty.
    for (int i = 0; i < TQueueDispatcher::max_attempts; ++i)
        f.tick();
    EXPECT_EQ(ctx.lines_with("!!! alarm_zvei_search ["), TQueueDispatcher::max_attempts);
    EXPECT_EQ(ctx.lines_with("!!! alarm_fms_search_kennung "), TQueueDispatcher::max_attempts);
    EXPECT_EQ(ctx.queues().ZVEI_Queue.count(), 0);
    EXPECT_EQ(ctx.queues().FMS_Queue.count(), 0);
}

} // namespace

int main(int argc, char** argv) {
    // The QCoreApplication exists for the whole run, before any test starts a QThread.
    // InitGoogleTest then removes the gtest flags from argc and argv.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
