// The answer to a missing decoder signal, against the systemctl stand-in and a real configuration
// database: error reports per API key, the restart of "monitord" or of the computer.
#include "service/intake/cdw/cdw_missingsignal.h"
#include "tests/common/servicecontrol/systemctl_standin.h"
#include "tests/support/fake_pipeline_context.h"

#include <gtest/gtest.h>

namespace {

const QString kUnit = QStringLiteral("monitord.service");

struct MissingSignalRun {
    explicit MissingSignalRun(const QString& konfig) : ctx(konfig) {
        // The control's lines go into the same context log as the handler's, so the expected list
        // below holds both in one order.
        auto control = TDecoderServiceControl::systemd([this](const QString& line) { ctx.writelog(line); });
        // Waits are recorded instead of slept and marked "<wait ms>" in the log, so the test runs
        // without delay and the log shows where each pause falls.
        control.sleep_ms = [this](int ms) {
            waits.push_back(ms);
            ctx.writelog(QStringLiteral("<wait %1>").arg(ms));
        };
        // The OS version comes from this fixed function and is checked as Fosversion in each
        // report.
        handler = std::make_unique<TCdwMissingSignal>(
            ctx, [] { return QStringLiteral("Debian 12"); }, control);
    }
    // Each key becomes one row of api_keys; the reports test expects one queued report per row.
    void add_keys(const QStringList& keys) {
        for (const QString& key : keys)
            ctx.sql(QStringLiteral("INSERT INTO api_keys (APIKEY) VALUES (:K)"),
                    {{QStringLiteral("K"), key}});
    }

    TSystemctlStandIn systemctl;
    FakePipelineContext ctx;
    std::vector<int> waits;
    std::unique_ptr<TCdwMissingSignal> handler;
};

TEST(CdwMissingSignal, ReportsPerKeyThenRestartOfTheDecoderService) {
    MissingSignalRun run(QStringLiteral("[send_error_reports]\naktiv=1\n"));
    run.add_keys({QStringLiteral("KEY1000001"), QStringLiteral("KEY2000002"), QStringLiteral("KEY3000003")});
    // Running at first, inactive after a stop, active after a start: the handler sees the service
    // run, stops it, finds it stopped, starts it and finds it running.
    run.systemctl.set_states(kUnit, {QStringLiteral("active")});
    run.systemctl.set_states_after(kUnit, QStringLiteral("stop"), {QStringLiteral("inactive")});
    run.systemctl.set_states_after(kUnit, QStringLiteral("start"), {QStringLiteral("active")});

    run.handler->cdw_missingsignal();

    // take_all empties the queue, so the list holds exactly the reports this call queued.
    const auto reports = take_all(run.ctx.queues().BVHTTP_Queue);
    ASSERT_EQ(reports.size(), 3u);
    QStringList keys;
    for (const auto& r : reports) {
        EXPECT_EQ(r->Faction, apiErrorReport);
        EXPECT_EQ(r->Ferror_title, QStringLiteral("CDW missingsignal"));
        EXPECT_TRUE(r->Ferror_data.isEmpty());
        EXPECT_EQ(r->Fosversion, QStringLiteral("Debian 12"));
        EXPECT_EQ(r->Fversion, run.ctx.file_version());
        keys << r->Fapi_key;
    }
    // Sorted because the order in which the reports are queued is not part of what is checked.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"KEY1000001", "KEY2000002", "KEY3000003"}));
    EXPECT_EQ(run.systemctl.calls_of(QStringLiteral("stop")).size(), 1);
    EXPECT_EQ(run.systemctl.calls_of(QStringLiteral("start")).size(), 1);
    EXPECT_TRUE(run.systemctl.calls_of(QStringLiteral("reboot")).isEmpty());
    // A wait of 500 ms follows both the stop and the start, before each state is checked again.
    const QStringList expected{QStringLiteral("CDW missingsignal"),
                               QStringLiteral("sende CDW missingsignal an BV"),
                               QStringLiteral("Anzahl APIKeys [3]"),
                               QStringLiteral("prüfe Dienst monitord"),
                               QStringLiteral("CDW => Dienst [monitord] läuft"),
                               QStringLiteral("CDW => Dienst [monitord] stoppen..."),
                               QStringLiteral("<wait 500>"),
                               QStringLiteral("CDW => Dienst [monitord] gestoppt"),
                               QStringLiteral("CDW => Dienst [monitord] starten..."),
                               QStringLiteral("<wait 500>"),
                               QStringLiteral("CDW => Dienst [monitord] gestartet")};
    EXPECT_EQ(run.ctx.log(), expected);
    // The last web log entry carries the event for the CDW source.
    const auto web = run.ctx.web_log().WebLogList().snapshot();
    ASSERT_FALSE(web.empty());
    EXPECT_EQ(web.back().Text, QStringLiteral("CDW -> missingsignal"));
    EXPECT_EQ(web.back().DataSource, dsCDW);
}

TEST(CdwMissingSignal, DecoderServiceThatDoesNotRunOrStopIsLeftAlone) {
    struct Case {
        const char* name;
        QStringList states, after_stop;
        QString last_line;
    };
    const Case cases[] = {
        {"not installed", {}, {}, QStringLiteral("CDW => Dienst [monitord] läuft NICHT")},
        {"stopped", {QStringLiteral("inactive")}, {}, QStringLiteral("CDW => Dienst [monitord] läuft NICHT")},
        {"does not stop",
         {QStringLiteral("active")},
         {QStringLiteral("active")},
         QStringLiteral("CDW => Dienst [monitord] NICHT gestoppt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The configuration is empty, so reports are off and the queue must stay empty in every
        // case; start is never called because the service either does not run or does not stop.
        MissingSignalRun run(QString{});
        if (!c.states.isEmpty())
            run.systemctl.set_states(kUnit, c.states);
        if (!c.after_stop.isEmpty())
            run.systemctl.set_states_after(kUnit, QStringLiteral("stop"), c.after_stop);
        run.handler->cdw_missingsignal();
        EXPECT_EQ(run.ctx.log().last(), c.last_line);
        EXPECT_TRUE(run.systemctl.calls_of(QStringLiteral("start")).isEmpty());
        EXPECT_EQ(run.ctx.queues().BVHTTP_Queue.count(), 0);
    }
}

// With reboot_system=1 the computer restarts through "reboot" with "-i" and the service is never
// stopped; a wait of 5000 ms, logged as "=> warten...", happens only when reports are on and
// queued.
TEST(CdwMissingSignal, RebootWaitsOnlyForQueuedReports) {
    struct Case {
        const char* name;
        QString konfig;
        QStringList keys;
        std::vector<int> waits;
    };
    const Case cases[] = {
        {"reports off",
         QStringLiteral("[decodercheck]\nreboot_system=1\n"),
         {QStringLiteral("KEY1000001")},
         {}},
        {"reports on",
         QStringLiteral("[decodercheck]\nreboot_system=1\n[send_error_reports]\naktiv=1\n"),
         {QStringLiteral("KEY1000001")},
         {5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissingSignalRun run(c.konfig);
        run.add_keys(c.keys);
        run.handler->cdw_missingsignal();
        EXPECT_EQ(run.waits, c.waits);
        const QStringList reboot = run.systemctl.calls_of(QStringLiteral("reboot"));
        ASSERT_EQ(reboot.size(), 1);
        EXPECT_TRUE(reboot.first().contains(QStringLiteral("-i")));
        EXPECT_TRUE(run.systemctl.calls_of(QStringLiteral("stop")).isEmpty());
        EXPECT_TRUE(run.ctx.log().contains(QStringLiteral("=> System Reboot")));
        EXPECT_EQ(run.ctx.log().contains(QStringLiteral("=> warten...")), !c.waits.empty());
    }
}

} // namespace
