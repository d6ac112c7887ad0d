#include "service/forwarding/iow/iow_output.h"
#include "service/intake/battery/battery_intake.h"
#include "service/intake/iow/iow_intake.h"
#include "service/receivers/iow/iow_thread.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/stub_forwarding.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// Records the group alarms the steps ask for.
struct RecordingForwarding : StubForwarding {
    RecordingForwarding() : StubForwarding(true) {}
    QStringList calls;
    std::vector<qint64> journals; // the journal row each group alarm was asked for
    bool alarm_iow_in_to_api(int iowid, const TJournalRef& journal) override {
        calls << QString::number(iowid);
        journals.push_back(journal_id(journal));
        return true;
    }
    bool alarm_battery_to_api(int batteryid, const QString& alarmtext) override {
        calls << QStringLiteral("%1 %2").arg(batteryid).arg(alarmtext);
        return true;
    }
};

class IowSteps : public ::testing::Test {
protected:
    IowSteps() : ctx("[iow]\nshow=1\naktiv=1\n") { ctx.set_now(QDateTime(QDate(2026, 12, 12), QTime(8, 0))); }
    void input(const char* serial, const char* port, int timeout, bool inverted, int ondelay,
               bool aktiv = true) {
        ctx.sql("INSERT INTO iow (SERIALNUMBER, PORT, TIMEOUT, INVERTIERT, ONDELAY, AKTIV) VALUES "
                "(:S,:P,:T,:I,:O,:A)",
                {{"S", serial}, {"P", port}, {"T", timeout}, {"I", inverted}, {"O", ondelay}, {"A", aktiv}});
    }
    void output(const char* from, int id, const char* serial, const char* port, int hold,
                bool inverted = false, bool aktiv = true) {
        ctx.sql("INSERT INTO api_iow_out (ALARMFROM, ALARMFROMID, SERIALNUMBER, PORT, HOLDTIME, INVERTIERT, "
                "AKTIV) "
                "VALUES (:F,:ID,:S,:P,:H,:I,:A)",
                {{"F", from},
                 {"ID", id},
                 {"S", serial},
                 {"P", port},
                 {"H", hold},
                 {"I", inverted},
                 {"A", aktiv}});
    }

    FakePipelineContext ctx;
    RecordingForwarding fwd;
    QStringList& api_calls = fwd.calls;
    TIowIntake intake{ctx, fwd};
};

TEST_F(IowSteps, LookupsTakeInputsFirstAndDefaults) {
    input("", "1.3", 14, true, 0);
    input("0000AAAA", "0.1", 3, false, 0);
    output("ZVEI", 1, "", "1.3", 5, false);
    output("ZVEI", 1, "0000BBBB", "2.0", 5, true);
    intake.iow_read_settings_in();
    intake.iow_read_settings_out();
    EXPECT_EQ(ctx.lines_equal("IOW IN einlesen [2]"), 1);
    EXPECT_EQ(ctx.lines_equal("IOW OUT einlesen [2]"), 1);
    EXPECT_EQ(ctx.lines_equal("IOW OUT invertiert:[0000BBBB][2.0]"), 1);
    EXPECT_EQ(ctx.lines_equal("IOW OUT:[][1.3]"), 1);

    struct Case {
        const char* serial;
        int port, device;
        int hold;
        bool inverted;
    } const cases[] = {
        {"0000ZZZZ", 1, 3, 14, true}, // empty serial number: every box; the input row comes first
        {"0000AAAA", 0, 1, 3, false},  {"0000CCCC", 0, 1, 10, false}, // another box's pin: no setting
        {"0000BBBB", 2, 0, 10, true},                                 // an output: hold time 10
        {"0000AAAA", 7, 7, 10, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(intake.iow_getholdtime(c.serial, c.port, c.device), c.hold)
            << c.serial << c.port << c.device;
        EXPECT_EQ(intake.iow_getinverted(c.serial, c.port, c.device), c.inverted)
            << c.serial << c.port << c.device;
    }
    EXPECT_EQ(ctx.lines_equal("IOW suche [0000ZZZZ][1][3][1.3]"), 1);
}

TEST_F(IowSteps, InputAlarmsAtOnceOrAfterItsDelay) {
    input("", "1.3", 0, false, 0);
    input("0000AAAA", "0.0", 0, false, 5);
    input("0000AAAA", "0.1", 0, false, 0, false); // inactive

    intake.iow_dataevent("0000BBBB", 1, 3, true);
    auto changes = take_all(ctx.queues().IOW_In_Queue);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(intake.alarm_iow_in(*changes[0]));
    EXPECT_EQ(api_calls, QStringList({"1"}));
    auto outs = take_all(ctx.queues().IOW_Out_Queue);
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0]->Falarmfrom, "IOW");
    EXPECT_EQ(take_all(ctx.queues().ACTIONLIST_Queue).size(), 1u);

    // Off without delay, and an inactive row: nothing.
    intake.alarm_iow_in({.Fserialnumber = "0000BBBB", .Fport = 1, .Fdevice = 3, .Fstatus_on = false});
    intake.alarm_iow_in({.Fserialnumber = "0000AAAA", .Fport = 0, .Fdevice = 1, .Fstatus_on = true});
    EXPECT_EQ(api_calls.size(), 1);

    // With a delay: on at 0 and off at 3 cancels; a second "on" while waiting changes nothing.
    intake.alarm_iow_in({.Fserialnumber = "0000AAAA", .Fport = 0, .Fdevice = 0, .Fstatus_on = true});
    ctx.advance(1);
    intake.alarm_iow_in({.Fserialnumber = "0000AAAA", .Fport = 0, .Fdevice = 0, .Fstatus_on = true});
    EXPECT_EQ(ctx.lines_equal("gefunden IOW-In-OnDelay [IOW][2], ignoriere"), 1);
    ctx.advance(2);
    intake.alarm_iow_in({.Fserialnumber = "0000AAAA", .Fport = 0, .Fdevice = 0, .Fstatus_on = false});
    EXPECT_EQ(ctx.lines_equal("lösche IOW-In-OnDelay [IOW][2] ontime:[3]"), 1);
    EXPECT_EQ(ctx.queues().IOW_In_OnDelay_Queue.count(), 0);
    intake.alarm_iow_in({.Fserialnumber = "0000AAAA", .Fport = 0, .Fdevice = 0, .Fstatus_on = true});
    ASSERT_EQ(ctx.queues().IOW_In_OnDelay_Queue.count(), 1);
    EXPECT_FALSE(ctx.queues().IOW_In_OnDelay_Queue.item(0)->is_due(ctx.now().addSecs(4)));
    EXPECT_TRUE(ctx.queues().IOW_In_OnDelay_Queue.item(0)->is_due(ctx.now().addSecs(5)));
    EXPECT_EQ(api_calls.size(), 1); // the delayed alarm is the dispatcher's, and starts no action list
    EXPECT_TRUE(take_all(ctx.queues().ACTIONLIST_Queue).empty());
}

// An input change's journal row goes with what its step makes of it: the group alarm asked for at
// once, and the delayed alarm, which holds the row until the dispatcher takes it.
TEST_F(IowSteps, InputAlarmsNameTheJournalRowOfTheirInputChange) {
    input("", "1.3", 0, false, 0);
    input("0000AAAA", "0.0", 0, false, 5);
    std::vector<qint64> done;
    const auto ticket = [&done](qint64 row) {
        return std::make_shared<const TJournalTicket>(row, [&done](qint64 id) { done.push_back(id); });
    };
    TIOW_In_QueueObject at_once{
        .Fserialnumber = "0000BBBB", .Fport = 1, .Fdevice = 3, .Fstatus_on = true, .Fjournal = ticket(5)};
    EXPECT_TRUE(intake.alarm_iow_in(at_once));
    TIOW_In_QueueObject delayed{
        .Fserialnumber = "0000AAAA", .Fport = 0, .Fdevice = 0, .Fstatus_on = true, .Fjournal = ticket(6)};
    EXPECT_TRUE(intake.alarm_iow_in(delayed));
    EXPECT_EQ(fwd.journals, (std::vector<qint64>{5}));
    ASSERT_EQ(ctx.queues().IOW_In_OnDelay_Queue.count(), 1);
    EXPECT_EQ(journal_id(ctx.queues().IOW_In_OnDelay_Queue.item(0)->Fjournal), 6);
    at_once = {};
    delayed = {};
    EXPECT_EQ(done, (std::vector<qint64>{5})); // the delayed alarm still holds its row
    ctx.queues().IOW_In_OnDelay_Queue.clear();
    EXPECT_EQ(done, (std::vector<qint64>{5, 6}));
}

// Input alarms the journal replays at a start wait for the first reading of the inputs: one whose
// input is still on is queued as before, with its journal row; one whose input went off while the
// service was down (no OFF comes for a pin that starts off), and one whose input cannot be read,
// raise nothing, each with a line, and let their journal rows go.
TEST_F(IowSteps, ReplayedInputAlarmRaisesOnlyWhileItsInputIsStillOn) {
    std::vector<qint64> done;
    const auto replayed = [&](const char* serial, int port, int device, qint64 row) {
        intake.hold_replayed({.Fserialnumber = serial,
                              .Fport = port,
                              .Fdevice = device,
                              .Fstatus_on = true,
                              .Fjournal = std::make_shared<const TJournalTicket>(
                                  row, [&done](qint64 id) { done.push_back(id); })});
    };
    replayed("0000AAAA", 0, 0, 1);                   // still on
    replayed("0000AAAA", 0, 1, 2);                   // went off
    replayed("0000CCCC", 1, 3, 3);                   // no such device now
    EXPECT_EQ(ctx.queues().IOW_In_Queue.count(), 0); // nothing before the inputs were read

    intake.inputs_read([](const QString& serial, int port, int device) -> std::optional<bool> {
        if (serial != "0000AAAA")
            return std::nullopt;
        return port == 0 && device == 0;
    });
    auto changes = take_all(ctx.queues().IOW_In_Queue);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->Fdevice, 0);
    EXPECT_TRUE(changes[0]->Fstatus_on);
    ASSERT_TRUE(changes[0]->Fjournal);
    EXPECT_EQ(changes[0]->Fjournal->id(), 1);
    EXPECT_EQ(done, (std::vector<qint64>{2, 3}));
    EXPECT_EQ(ctx.lines_equal("!! Journal: IOW-Eingang [0000AAAA] Port:[0.1] beim Start aus: kein Alarm"), 1);
    EXPECT_EQ(
        ctx.lines_equal("!! Journal: IOW-Eingang [0000CCCC] Port:[1.3] beim Start nicht lesbar: kein Alarm"),
        1);
    // Read once: a later reading finds nothing held.
    intake.inputs_read([](const QString&, int, int) { return std::optional<bool>(true); });
    EXPECT_EQ(ctx.queues().IOW_In_Queue.count(), 0);
    changes.clear();
    EXPECT_EQ(done, (std::vector<qint64>{2, 3, 1}));
}

// The same at a start with the receiver on a simulated box, wired to the intake as the service
// wires them: the replayed ON of pin 0.0 is decided on the box's own first report, which may come
// late; a box that has not reported is not "off", and one that stays silent past the wait leaves
// the input unreadable. An ON the receiver reports itself takes the replay's place, so the input
// raises once; where the pin's hold time keeps the receiver from reporting it, the replay raises
// it, with its journal row.
TEST(IowReplay, ReplayedInputIsDecidedOnItsDevicesFirstReport) {
    constexpr int kNever = -1;
    struct Case {
        const char* what;
        int ondelay;
        int hold;      // the pin's hold time, seconds
        int report_ms; // when the box first reports after the start
        const char* in;
        std::vector<qint64> alarms; // group alarms at once: the journal row each names (0: a new one)
        qint64 delayed;             // the journal row of the delayed alarm, -1: none
        const char* line;           // the replay's line, nullptr: none
    } const cases[] = {
        {"late, on, delayed, hold time", 30, 14, 2000, "00 FE FF", {}, 1, nullptr},
        {"late, on, delayed", 30, 0, 2000, "00 FE FF", {}, 0, "an: Alarm mit der neuen Meldung"},
        {"late, on, at once", 0, 0, 2000, "00 FE FF", {0}, -1, "an: Alarm mit der neuen Meldung"},
        {"at once, on", 0, 0, 0, "00 FE FF", {0}, -1, "an: Alarm mit der neuen Meldung"},
        {"at once, on, hold time", 0, 14, 0, "00 FE FF", {1}, -1, nullptr},
        {"late, off", 30, 0, 2000, "00 FF FF", {}, -1, "aus: kein Alarm"},
        {"never", 0, 0, kNever, "00 FE FF", {}, -1, "nicht lesbar: kein Alarm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<qint64> done; // outlives the context, whose delayed alarm may hold the row
        FakePipelineContext ctx("[iow]\nshow=1\naktiv=1\n");
        ctx.set_now(QDateTime(QDate(2026, 12, 12), QTime(8, 0)));
        ctx.sql("INSERT INTO iow (SERIALNUMBER, PORT, TIMEOUT, INVERTIERT, ONDELAY, AKTIV) VALUES "
                "('0000AAAA', '0.0', :T, 0, :O, 1)",
                {{"T", c.hold}, {"O", c.ondelay}});
        RecordingForwarding fwd;
        TIowIntake intake(ctx, fwd);
        intake.iow_read_settings_in();

        QTemporaryDir sim;
        const QString box = sim.path() + "/1/";
        ASSERT_TRUE(QDir(sim.path()).mkpath("1"));
        for (const auto& [name, content] : {std::pair<const char*, const char*>{"product", "1501"},
                                            {"serial", "0000AAAA"},
                                            {"in", c.in},
                                            {"quiet", ""}})
            ASSERT_TRUE(test_files::write_file(box + name, content));
        TIOWThread iow(0, [&ctx] { return ctx.now(); });
        iow.DataEvent = [&](const QString& sn, int port, int device, bool on) {
            intake.iow_dataevent(sn, port, device, on);
        };
        iow.GetHoldTime = [&](const QString& sn, int port, int device) {
            return intake.iow_getholdtime(sn, port, device);
        };
        iow.InputsRead = [&](const TIOWThread::TInputLevel& level) { intake.inputs_read(level); };
        // The dispatcher's part: every input change handed to its step.
        const auto dispatch = [&] {
            for (const auto& change : take_all(ctx.queues().IOW_In_Queue))
                intake.alarm_iow_in(*change);
        };

        intake.hold_replayed({.Fserialnumber = "0000AAAA",
                              .Fport = 0,
                              .Fdevice = 0,
                              .Fstatus_on = true,
                              .Fjournal = std::make_shared<const TJournalTicket>(
                                  1, [&done](qint64 id) { done.push_back(id); })});
        qputenv("BVWINS_IOW_SIM_DIR", sim.path().toUtf8());
        iow.start();
        qunsetenv("BVWINS_IOW_SIM_DIR");
        if (c.report_ms == 0) {
            ASSERT_TRUE(QFile::remove(box + "quiet"));
        }
        iow.poll_step();
        dispatch();
        if (c.report_ms != 0) {
            // Silent so far: nothing decided, however long the wait has still to run.
            ctx.advance_ms((c.report_ms == kNever ? TIOWThread::kFirstReportMs : c.report_ms) - 50);
            iow.poll_step();
            dispatch();
            EXPECT_EQ(ctx.lines_with("beim Start"), 0);
            EXPECT_TRUE(fwd.calls.isEmpty());
            EXPECT_EQ(ctx.queues().IOW_In_OnDelay_Queue.count(), 0);
            ctx.advance_ms(50);
            if (c.report_ms != kNever) {
                ASSERT_TRUE(QFile::remove(box + "quiet"));
            }
            iow.poll_step();
            dispatch();
        }

        EXPECT_EQ(fwd.journals, c.alarms);
        auto& delayed = ctx.queues().IOW_In_OnDelay_Queue;
        ASSERT_EQ(delayed.count(), c.delayed < 0 ? 0 : 1);
        if (c.delayed >= 0) {
            EXPECT_EQ(journal_id(delayed.item(0)->Fjournal), c.delayed);
        }
        EXPECT_EQ(ctx.lines_with("beim Start"), c.line ? 1 : 0);
        if (c.line) {
            EXPECT_EQ(
                ctx.lines_equal(QStringLiteral("!! Journal: IOW-Eingang [0000AAAA] Port:[0.0] beim Start ") +
                                c.line),
                1);
        }
        // The replayed row is let go unless the delayed alarm holds it.
        EXPECT_EQ(done, c.delayed == 1 ? std::vector<qint64>{} : std::vector<qint64>{1});
        iow.stop();
    }
}

TEST_F(IowSteps, OutputLinksArmTheReceiverAndBadPortsEndTheRequest) {
    TIowOutput out(ctx);
    QStringList armed;
    out.set_output_event([&](const QString& sn, int port, int device, int hold, bool inv) {
        armed << QStringLiteral("%1 %2.%3 %4 %5")
                     .arg(sn)
                     .arg(port)
                     .arg(device)
                     .arg(hold)
                     .arg(inv ? "true" : "false");
    });
    output("ZVEI", 7, "", "1.3", 5);
    output("ZVEI", 7, "0000AAAA", "6-1", 0, true);
    output("ZVEI", 7, "", "2.2", 5, false, false); // inactive
    output("POCSAG", 8, "", "0.0", 3);
    output("POCSAG", 8, "", "x", 3); // too short
    output("POCSAG", 8, "", "1.1", 3);
    EXPECT_TRUE(out.alarm_iow_out_to_api({.Falarmfrom = "ZVEI", .Falarmfromid = 7}));
    EXPECT_EQ(armed, QStringList({" 1.3 5 false", "0000AAAA 6.1 0 true"}));
    EXPECT_EQ(ctx.lines_equal("Alarm IOW senden: [][1.3] [1.3] Dauer:[5]"), 1);
    armed.clear();
    out.alarm_iow_out_to_api({.Falarmfrom = "POCSAG", .Falarmfromid = 8});
    EXPECT_EQ(armed, QStringList({" 0.0 3 false"}));
    EXPECT_EQ(ctx.lines_with("!!! alarm_iow_out_to_api ["), 1);

    // Without a running receiver nothing is switched.
    out.set_output_event({});
    armed.clear();
    out.alarm_iow_out_to_api({.Falarmfrom = "ZVEI", .Falarmfromid = 7});
    EXPECT_TRUE(armed.isEmpty());

    int port = -1;
    int device = -1;
    for (const char* bad : {"", "1.", "a.1", "1.b", "١.1"})
        EXPECT_FALSE(parse_iow_port(bad, port, device)) << bad;
    EXPECT_TRUE(parse_iow_port("3.7", port, device));
    EXPECT_EQ(port * 10 + device, 37);
}

TEST(BatterySteps, TypesTextsAndSearch) {
    FakePipelineContext ctx;
    RecordingForwarding fwd;
    QStringList& sent = fwd.calls;
    TBatteryIntake battery(ctx, fwd);
    // The tables exist only once the administration program has run.
    battery.battery_onbattery();
    EXPECT_EQ(ctx.lines_with("!!! alarm_battery_search "), 1);

    ctx.sql("CREATE TABLE battery (ID INTEGER PRIMARY KEY AUTOINCREMENT, TYP INTEGER, AKTIV INTEGER)");
    ctx.sql("INSERT INTO battery (TYP, AKTIV) VALUES (-10, 1), (-20, -1), (30, 2), (40, 0)");
    battery.battery_discharge(35);
    battery.battery_discharge(40); // inactive row
    battery.battery_discharge(30);
    battery.battery_charge(30);
    battery.battery_onbattery();
    battery.battery_onpower();
    EXPECT_EQ(sent, QStringList({"3 30% Ladung", "1 Batteriebetrieb", "2 Netzbetrieb"}));
    EXPECT_EQ(ctx.lines_equal("OK alarm_battery_search: [30]=>[30% Ladung]"), 1);
    EXPECT_EQ(ctx.lines_equal("=> charge [30]"), 1);
    EXPECT_EQ(battery_typ_text(35), "");
    EXPECT_EQ(battery_typ_text(100), "");
    EXPECT_EQ(battery_typ_text(10), "10% Ladung");
}

} // namespace
