// The telnet source in process against a real configuration database: the double test, the
// rows of an identifier with and without expression, test rows, the output and action-list
// items, and two threads triggering the same text at once.
#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/schema/service_migration.h"
#include "service/core/alarms/audio_file_list.h"
#include "service/core/weblog/weblog.h"
#include "service/forwarding/api_forwarding.h"
#include "service/intake/telnet/telnet_intake.h"
#include "tests/service/telnet/telnet_rows.h"
#include "tests/support/fake_pipeline_context.h"
#include "tests/support/qt_print.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

class TelnetSearch : public ::testing::Test {
protected:
    void SetUp() override {
        TMigrationSwitches switches;
        switches.telnet = true;
        run_service_migration(ctx.settings()->db_file(), switches, {});
        insert_telnet_rows([this](const QString& sql, const QVariantMap& params) { ctx.sql(sql, params); });
        intake.set_checkevent_update([this](int id) { updated << id; });
    }

    // (group, text) of every queued alarm-API request.
    QStringList requests() {
        QStringList out;
        for (const auto& r : take_all(ctx.queues().BVHTTP_Queue))
            out << r->Fgruppenkuerzel + QLatin1Char(' ') + r->Fnachricht;
        return out;
    }
    QList<int> actions() {
        QList<int> out;
        for (const auto& a : take_all(ctx.queues().ACTIONLIST_Queue)) {
            EXPECT_EQ(a->Falarmfrom, "TELNET");
            EXPECT_FALSE(a->FAlarmData);
            out << a->Falarmfromid;
        }
        return out;
    }

    FakePipelineContext ctx{QStringLiteral("[alarm]\ndoppel_timeout=20\n")};
    TAudioFileList audio_files;
    TApiForwarding forwarding{ctx, audio_files};
    TTelnetIntake intake{ctx, forwarding};
    QList<int> updated;
};

TEST_F(TelnetSearch, AlarmOnceWithinTheDoubleWindow) {
    intake.alarm_telnet_add("123", "Brand im Hof");
    EXPECT_EQ(requests(), QStringList{"G1 Telnet Brand im Hof"});
    EXPECT_EQ(actions(), QList<int>{1});
    const QStringList log = ctx.log();
    for (const char* line : {"OK Alarm:123", "alarm_telnet_search:[123] [Brand im Hof]", "normaler Alarm"})
        EXPECT_TRUE(log.contains(line)) << line << "\n" << log.join('\n').toStdString();
    QStringList page;
    for (const TWebLogData& e : ctx.web_log().WebLogList().snapshot())
        if (e.DataSource == dsTELNET && !e.Error && e.ApplicationSource == asUnknown)
            page << e.Text;
    EXPECT_TRUE(page.contains("TELNET [123][Brand im Hof]")) << page.join('|').toStdString();
    // The record of the intake and the further one of the forwarding.
    EXPECT_EQ(ctx.alarm_list().size(), 2);

    ctx.clear_log();
    ctx.advance(19);
    intake.alarm_telnet_add("123", "Brand im Hof");
    EXPECT_EQ(ctx.log(), QStringList{"Doppelalarm (ignoriert):123 [Brand im Hof]"});
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_TRUE(actions().isEmpty());

    // Another text is no double; the same one after the window neither.
    intake.alarm_telnet_add("123", "Brand im Keller");
    ctx.advance(2);
    intake.alarm_telnet_add("123", "Brand im Hof");
    EXPECT_EQ(requests(), (QStringList{"G1 Telnet Brand im Keller", "G1 Telnet Brand im Hof"}));
}

TEST_F(TelnetSearch, ExpressionTestRowAndEmptyIdentifier) {
    ctx.set_konfig(QStringLiteral("[iow]\naktiv=1\n"));
    // The expression misses: nothing is sent, the output and the action lists still are queued.
    intake.alarm_telnet_add("Beta", "Wasser im Keller");
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_EQ(actions(), QList<int>{2});
    auto outputs = take_all(ctx.queues().IOW_Out_Queue);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0]->Falarmfrom, "TELNET");
    EXPECT_EQ(outputs[0]->Falarmfromid, 2);
    EXPECT_TRUE(ctx.log().contains("regex:[^Brand]"));
    EXPECT_TRUE(ctx.log().contains("regex nicht erfolgreich"));

    intake.alarm_telnet_add("Beta", "Brand im Keller");
    EXPECT_EQ(requests(), QStringList{"G2 Telnet Brand im Keller"});
    EXPECT_TRUE(ctx.log().contains("regex erfolgreich"));

    // A test row only refreshes its supervision.
    ctx.clear_log();
    intake.alarm_telnet_add("Probe", "Test");
    EXPECT_TRUE(ctx.log().contains("kein Alarm, nur Update"));
    EXPECT_FALSE(ctx.log().contains("normaler Alarm"));
    EXPECT_EQ(updated, QList<int>{3});
    EXPECT_TRUE(requests().isEmpty());
    take_all(ctx.queues().ACTIONLIST_Queue);
    take_all(ctx.queues().IOW_Out_Queue);

    // An inactive row raises nothing; the identifier is matched exactly, no wildcard.
    intake.alarm_telnet_add("Aus", "x");
    intake.alarm_telnet_add("12*", "x");
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_TRUE(actions().isEmpty());

    // The empty identifier has a row of its own.
    intake.alarm_telnet_add("", "Probealarm");
    EXPECT_EQ(requests(), QStringList{"G5 Telnet Probealarm"});
}

TEST_F(TelnetSearch, AFailingSearchIsLogged) {
    ctx.sql("UPDATE telnet SET REGEX = '(' WHERE ID = 2");
    intake.alarm_telnet_add("Beta", "Brand");
    EXPECT_EQ(ctx.lines_with("!!! alarm_telnet_search "), 1) << ctx.log().join('\n').toStdString();
    EXPECT_TRUE(requests().isEmpty());
}

// Two consoles triggering the same text at once raise one alarm.
TEST_F(TelnetSearch, TwoThreadsSameTextOneAlarm) {
    for (int round = 0; round < 20; ++round) {
        const QString text = QStringLiteral("Runde %1").arg(round);
        std::unique_ptr<QThread> threads[2];
        for (auto& t : threads) {
            t.reset(QThread::create([&] { intake.alarm_telnet_add("123", text); }));
            t->start();
        }
        for (auto& t : threads)
            t->wait();
        EXPECT_EQ(requests().size(), 1) << round;
        EXPECT_EQ(ctx.lines_with("Doppelalarm (ignoriert):123 [" + text + "]"), 1) << round;
    }
}

} // namespace
