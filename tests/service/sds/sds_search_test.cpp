// The SDS intake and search against a real configuration database, with the dispatcher's SDS
// branches wired as the service wires them.
#include "common/alarmapi/bvhttp_queue_object.h"
#include "service/core/alarms/audio_file_list.h"
#include "service/forwarding/api_forwarding.h"
#include "service/host/dispatch/branch_steps.h"
#include "service/host/dispatch/queue_dispatcher.h"
#include "service/intake/sds/sds_intake.h"
#include "service/intake/sds/sds_sample.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace {

// An SDS queue item as the intake queues it, without a journal row.
TSDS_QueueObject sds_of(const QString& service, const QString& protocol, const QString& calling,
                        const QString& calling_type, const QString& called, const QString& called_type,
                        const QString& text, TRequestApp requestapp) {
    // The first braces fill the SDS record through designated initializers, and requestapp follows
    // it. No journal row is created.
    return {{.Fservice = service,
             .Fprotocol = protocol,
             .Fcalling_identity = calling,
             .Fcalling_identity_type = calling_type,
             .Fcalled_identity = called,
             .Fcalled_identity_type = called_type,
             .Ftext = text},
            requestapp};
}

// The fixture wires the dispatcher's two SDS branches. The SDS branch logs, searches through sds,
// and hands texts to a recognition callback; that callback only counts in recognised and returns
// true (the comma operator). The SDS_API branch hands items on to the forwarding's status and text
// steps.
struct SdsSearch : ::testing::Test {
    SdsSearch() {
        ctx.set_debug_level(1);
        dispatcher.set_branch<TSDS_QueueObject>(
            sds_branch([this](const QString& text) { ctx.writelog(text); },
                       [this](const TSDS_QueueObject& o) { return sds.alarm_sds_search(o); },
                       [] { return true; }, [this](const TSDS_QueueObject&) { return ++recognised, true; }));
        dispatcher.set_branch<TSDS_API_QueueObject>(sds_api_branch(
            [this](const TSDS_API_QueueObject& o) { return forwarding.alarm_sds_status_to_api(o); },
            [this](const TSDS_API_QueueObject& o) { return forwarding.alarm_sds_to_api(o); }));
    }

    // Inserts one sds row and returns its ID, read back as the largest ID in the table.
    // BEZEICHNUNG is always 'Zeile', which is the name the "=> verarbeite" log lines show.
    int row(const QString& service, const QString& protocol, const QString& calling,
            const QString& calling_type, const QString& called, const QString& called_type, int typ = 0,
            const QString& status = "*", int aktiv = 1) {
        ctx.sql(
            "INSERT INTO sds (BEZEICHNUNG, SERVICE, PROTOCOL, CALLING_IDENTITY, CALLING_IDENTITY_TYPE, "
            "CALLED_IDENTITY, CALLED_IDENTITY_TYPE, TYP, STATUS, AKTIV) VALUES ('Zeile', :S, :P, :CG, :CGT, "
            ":CD, :CDT, :T, :ST, :A)",
            {{"S", service},
             {"P", protocol},
             {"CG", calling},
             {"CGT", calling_type},
             {"CD", called},
             {"CDT", called_type},
             {"T", typ},
             {"ST", status},
             {"A", aktiv}});
        return ctx.database().query("SELECT MAX(ID) AS N FROM sds").value(0).value("N").toInt();
    }
    // Only service, text and calling vary. Protocol "130", both identity types "1", called "2002"
    // and TETRA are fixed, so two calls with the same arguments make a double.
    void add(const QString& service, const QString& text, const QString& calling = "1001") {
        sds.alarm_sds_add(service, "130", calling, "1", "2002", "1", text, asTETRA);
    }
    // The dispatcher is given the context's current debug level before each tick, because tests
    // change that level after construction.
    void tick() {
        dispatcher.set_debuglevel(ctx.debug_level());
        dispatcher.tick();
    }
    // The ids of the matched rows, from the queued forwarding items.
    std::vector<int> matched() {
        std::vector<int> ids;
        for (const auto& item : take_all(ctx.queues().SDS_API_Queue))
            ids.push_back(item->Fsdsid);
        return ids;
    }

    // Members are built in declaration order. forwarding, sds and dispatcher all refer to ctx or
    // to a member declared before them, so this order has to stay.
    FakePipelineContext ctx;
    TAudioFileList audio_files;
    TApiForwarding forwarding{ctx, audio_files};
    TSdsIntake sds{ctx, forwarding};
    TQueueDispatcher dispatcher{ctx.queues(), [this](const QString& text) { ctx.writelog(text); }};
    int recognised = 0;
};

TEST_F(SdsSearch, IntakeQueuesACopyOfItsRecordAndCatchesDoubles) {
    // The level is raised to 4 here; the detailed alarm_sds_add line is expected to appear at this
    // level.
    ctx.set_debug_level(4);
    // The reception log is attached before the first add, so both receptions are captured.
    const auto reception = ctx.reception_log().attach();
    add("12", "Brand");
    EXPECT_EQ(ctx.lines_equal("alarm_sds_add service:[12] protocol:[130] calling/Absender:[1001] type:[1] "
                              "called/Empfänger:[2002] type:[1] text:[Brand]"),
              1);
    EXPECT_EQ(ctx.lines_equal("OK SDS Alarm:[12][1001][1][2002][1][Brand]"), 1);
    // The clock moves on by 5 only, so the same SDS added again falls inside the double window.
    ctx.advance(5);
    add("12", "Brand");
    EXPECT_EQ(ctx.lines_equal("Doppelalarm (ignoriert)"), 1);
    // The reception log takes doubles too.
    ASSERT_EQ(reception->count(), 2);
    const auto first = reception->try_take();
    EXPECT_EQ(first->Ftype, ltSDS);
    EXPECT_EQ(first->Ftext, "Brand");
    EXPECT_EQ(first->Fsds_called_identity, "2002");
    ctx.reception_log().detach();
    // Only the first add reached SDS_Queue.
    auto items = take_all(ctx.queues().SDS_Queue);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->Ftext, "Brand");
    EXPECT_EQ(items[0]->Frequestapp, asTETRA);
    ASSERT_TRUE(items[0]->Falarmdata);
    const auto list = ctx.alarm_list().snapshot();
    ASSERT_EQ(list.size(), 1u);
    // The queued item holds its own alarm record, not the object that sits in the alarm list.
    EXPECT_NE(items[0]->Falarmdata.get(), list[0].get()); // a record of its own
    EXPECT_EQ(items[0]->Falarmdata->SDS_CALLED_IDENTITY, "2002");
    EXPECT_EQ(items[0]->Falarmdata->DataSource, dsSDS);
}

TEST_F(SdsSearch, ColumnsMatchExactlyOrByStar) {
    // First search (12/130/1001/1/2002/1): all_star and exact match. other_calling needs calling
    // 1002, empty_service needs an empty service, and inactive has AKTIV 0. Without AKTIV 0,
    // inactive would match, since its called type is "1".
    const int all_star = row("*", "*", "*", "*", "*", "*");
    const int exact = row("12", "130", "1001", "1", "2002", "1");
    const int other_calling = row("12", "*", "1002", "*", "*", "*");
    const int empty_service = row("", "*", "*", "*", "*", "*");
    const int inactive = row("12", "*", "*", "*", "*", "1", 0, "*", 0);
    EXPECT_TRUE(sds.alarm_sds_search(sds_of("12", "130", "1001", "1", "2002", "1", "Brand", asTETRA)));
    EXPECT_EQ(matched(), (std::vector<int>{all_star, exact}));
    EXPECT_EQ(ctx.lines_equal("alarm_sds_search Anzahl:[2]"), 1);
    EXPECT_EQ(ctx.lines_equal("=> verarbeite Alarm:[Zeile]"), 2);
    // An empty field matches only an empty column (or "*").
    EXPECT_TRUE(sds.alarm_sds_search(sds_of("", "130", "1002", "1", "2002", "1", "x", asTETRA)));
    EXPECT_EQ(matched(), (std::vector<int>{all_star, empty_service}));
    // Third search: protocol 9 and types 5, 7 and 4 rule out exact. other_calling matches through
    // service 12 and calling 1002, and all_star matches as always.
    EXPECT_TRUE(sds.alarm_sds_search(sds_of("12", "9", "1002", "5", "7", "4", "x", asTETRA)));
    EXPECT_EQ(matched(), (std::vector<int>{all_star, other_calling}));
    (void)inactive;
    // Each alarm row also queues its action lists, with an SDS record of its own.
    const auto actions = take_all(ctx.queues().ACTIONLIST_Queue);
    // Six action-list items, one for each matched row over the three searches (2 + 2 + 2). The
    // first one belongs to all_star in the first search.
    ASSERT_EQ(actions.size(), 6u);
    EXPECT_EQ(actions[0]->Falarmfrom, "SDS");
    EXPECT_EQ(actions[0]->Falarmfromid, all_star);
    EXPECT_EQ(actions[0]->Ftext, "Brand");
    ASSERT_TRUE(actions[0]->FAlarmData);
    EXPECT_EQ(actions[0]->FAlarmData->SDS_CALLING_IDENTITY, "1001");
}

TEST_F(SdsSearch, StatusRowsSendTheVehicleStatusWhenTheTextFits) {
    // five (STATUS '5') matches calling 1001 and has an api_sds link. any (STATUS '*') matches
    // calling 1002 and has no link.
    const int five = row("13", "*", "1001", "*", "*", "*", 1, "5");
    const int any = row("13", "*", "1002", "*", "*", "*", 1, "*");
    ctx.sql("INSERT INTO api_sds (APIKEY, GRUPPENKUERZEL, SDSID, NACHRICHT, KENNUNG, OPTA, AKTIV) VALUES "
            "('KEY-123456789', 'G', :I, '', '40001111', 'HLF', 1)",
            {{"I", five}});
    struct Case {
        const char* calling;
        const char* text;
        int requests;
    };
    // For 1001 with "5", the text fits five, giving one setfms request. For 1001 with "6", it does
    // not fit, so nothing is sent. For 1002 with "6", '*' fits, but there is no link, so nothing
    // is sent either.
    const Case cases[] = {{"1001", "5", 1}, {"1001", "6", 0}, {"1002", "6", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The log is cleared for each case, so the line counts below belong to this case alone.
        ctx.clear_log();
        EXPECT_TRUE(sds.alarm_sds_search(sds_of("13", "130", c.calling, "1", "2002", "1", c.text, asTETRA)));
        const bool fits = QString(c.calling) == "1002" || QString(c.text) == "5";
        EXPECT_EQ(ctx.lines_equal("=> verarbeite Status:[Zeile]"), 1);
        EXPECT_EQ(ctx.lines_equal("SDS-Status Aktion nicht vorhanden"), fits ? 0 : 1);
        EXPECT_EQ(ctx.lines_equal("SDS-Status Update remote"), fits ? 1 : 0);
        // A status row queues its request straight to BVHTTP_Queue and nothing to SDS_API_Queue.
        // An action list is queued only when the text fits.
        const auto requests = take_all(ctx.queues().BVHTTP_Queue);
        ASSERT_EQ(requests.size(), size_t(c.requests));
        if (c.requests) {
            EXPECT_EQ(requests[0]->Faction, apiFMS);
            EXPECT_EQ(requests[0]->Ffms_status, "5");
            EXPECT_EQ(requests[0]->Ffms_richtung, "0");
        }
        EXPECT_TRUE(take_all(ctx.queues().SDS_API_Queue).empty());
        EXPECT_EQ(take_all(ctx.queues().ACTIONLIST_Queue).size(), fits ? 1u : 0u);
    }
    (void)any;
}

TEST_F(SdsSearch, DispatcherHandsTextsButNotStatusesToRecognition) {
    row("*", "*", "*", "*", "*", "*");
    // Only the all-star row exists, so each SDS matches row 1.
    add("12", "Brand");
    tick();
    EXPECT_EQ(ctx.lines_equal("starte Texterkennung"), 1);
    EXPECT_EQ(recognised, 1);
    // The SDS with service 13 is logged as a status and never reaches the recognition callback, so
    // recognised stays at 1. It is still searched like any other SDS.
    add("13", "5");
    tick();
    EXPECT_EQ(ctx.lines_equal("keine Texterkennung für Status"), 1);
    EXPECT_EQ(recognised, 1);
    EXPECT_EQ(ctx.lines_with("alarm_sds_search:[13]"), 1); // matched like any other
    // Branch 13 takes each matched row to the forwarding at a following tick.
    tick();
    // After this tick the forwarding has been called once for each SDS, both times with row 1,
    // which makes two lines.
    EXPECT_EQ(ctx.lines_equal("alarm_sds_to_api:[1]"), 2);
}

TEST_F(SdsSearch, AFailingRowLeavesTheOthersAndAFailingQueryIsRetried) {
    // Row 1 is a status row that matches anything. Row 2 is an alarm row for service 12.
    row("*", "*", "*", "*", "*", "*", 1, "*");
    row("12", "*", "*", "*", "*", "*", 0);
    // The status step of the first row cannot read its links: logged by the step itself.
    ctx.sql("DROP TABLE api_sds");
    EXPECT_TRUE(sds.alarm_sds_search(sds_of("12", "1", "1", "1", "1", "1", "x", asTETRA)));
    EXPECT_EQ(ctx.lines_with("!!! alarm_sds_status_to_api "), 1);
    EXPECT_EQ(matched().size(), 1u);
    // Without sds the search query itself fails. The search returns false and logs one error line.
    ctx.sql("DROP TABLE sds");
    EXPECT_FALSE(sds.alarm_sds_search(sds_of("12", "1", "1", "1", "1", "1", "x", asTETRA)));
    EXPECT_EQ(ctx.lines_with("!!! alarm_sds_search "), 1);
}

TEST(SdsSample, LayoutOfThePatientTransportOrder) {
    // The sample is split at CR LF. The first line must name "Leitstelle", and each later line
    // must start with U+00A7.
    const QStringList lines = tcptest_sample_sds().split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Leitstelle")));
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith(QChar(0x00A7))) << lines[i].toStdString();
    const QString text = tcptest_sample_sds();
    // The number of CR LF pairs equals the number of LFs only when every LF follows a CR.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), text.count(QLatin1Char('\n'))); // CR LF lines only
}

} // namespace
