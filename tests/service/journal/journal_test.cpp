// The journal of accepted telegrams on a real spool file: when a ticket let go deletes its row, and
// how the start's replay hands each kind on.

#include "service/core/alarms/alarm_list.h"
#include "service/core/journal/journal.h"
#include "tests/support/fake_pipeline_context.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Journal : ::testing::Test {
    FakePipelineContext ctx;
    TJournal& journal = ctx.journal();
    Journal() { ctx.open_journal(); }

    std::vector<TBVHTTP_Spool::TJournalEntry> rows() {
        EXPECT_TRUE(ctx.spool().flush(10000));
        return ctx.spool().journal_entries();
    }
    // The log, each row's age written as "N".
    QStringList log() const {
        QStringList lines = ctx.log();
        lines.replaceInStrings(QRegularExpression("Alter \\d+ s"), "Alter N s");
        return lines;
    }
};

TZveiTelegram zvei_read() {
    TZveiTelegram t;
    t.zvei = "23456";
    t.sirene = "2";
    return t;
}
TFmsTelegram fms_read() {
    TFmsTelegram t;
    t.kennung = "1";
    return t;
}

// A ticket let go deletes its row while the pipeline is open, and after the stop began only when its
// telegram queued requests (the stop writes them: a replay would send them twice); once the stop has
// come past the last step, every row stays for the next start.
TEST_F(Journal, ATicketLetGoDeletesItsRowUnlessTheStopAbandonedItsTelegram) {
    struct Case {
        const char* name;
        bool open;
        bool with_requests;
        bool closed;
        bool deleted;
    };
    const Case cases[] = {
        {"open", true, false, false, true},
        {"stop began, requests queued", false, true, false, true},
        {"stop began, nothing queued", false, false, false, false},
        {"past the last step", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.set_pipeline_open(true);
        TJournalRef ticket = journal.accept(TMQTT_QueueObject{.Ftopic = "a/b", .Ftext = c.name}, {});
        ASSERT_TRUE(ticket);
        const qint64 id = ticket->id();
        if (c.with_requests)
            journal.request_queued(id);
        if (c.closed)
            journal.close();
        ctx.set_pipeline_open(c.open);
        ticket.reset();
        const auto open_rows = rows();
        const bool kept =
            std::any_of(open_rows.begin(), open_rows.end(), [id](const auto& row) { return row.id == id; });
        EXPECT_EQ(kept, !c.deleted);
    }
}

// Without an open spool no journal is kept: no ticket for an accepted telegram, none for a read.
TEST(JournalWithoutSpool, GivesNoTickets) {
    FakePipelineContext ctx;
    EXPECT_FALSE(ctx.journal().accept(TZVEI_QueueObject{.Fzvei = "12345"}, {}));
    EXPECT_TRUE(ctx.journal().read({zvei_read()}).empty());
}

// The open rows go their way again, oldest first, each with its line: an accepted telegram to its
// search's queue with its ticket, an SDS with its alarm record, an input switched on to the
// IO-Warrior intake, a read telegram to its intake, and every record the replay gives into the alarm
// list. A read telegram its intake took over comes back as accepted.
TEST_F(Journal, ReplayHandsEachKindOnItsWay) {
    ctx.set_pipeline_open(false); // the stop: the tickets let go leave their rows open
    {
        const std::vector<TJournalRef> read = journal.read({zvei_read(), fms_read()});
        ASSERT_EQ(read.size(), 0u); // nothing is read while the pipeline is closed
    }
    ctx.set_pipeline_open(true);
    std::vector<TJournalRef> tickets = journal.read({zvei_read(), fms_read()});
    ASSERT_EQ(tickets.size(), 2u);
    tickets.push_back(journal.accept(TFMS_QueueObject{.Fkennung = "1", .Fstatus = "3"}, tickets[1]));
    tickets.push_back(journal.accept(TPOCSAG_QueueObject{.Fric = "1234567", .Fsub = "a"}, {}));
    TSDS_QueueObject sds_item;
    sds_item.Fcalling_identity = "4711";
    sds_item.Ftext = "Feuer";
    tickets.push_back(journal.accept(sds_item, {}));
    tickets.push_back(
        journal.accept(TIOW_In_QueueObject{.Fserialnumber = "0000AAAA", .Fstatus_on = true}, {}));
    tickets.push_back(journal.accept(TIOW_In_QueueObject{.Fserialnumber = "0000BBBB"}, {}));
    ctx.set_pipeline_open(false);
    tickets.clear();
    ASSERT_EQ(rows().size(), 6u);
    ctx.set_pipeline_open(true);

    std::vector<QString> records;
    std::vector<TIOW_In_QueueObject> inputs_on;
    std::vector<std::pair<TReadTelegram, TJournalRef>> read; // as its intake, which holds the ticket
    const TJournalReplay to{
        .alarm_record =
            [&](const TJournalTelegram& t, const QDateTime&) {
                records.push_back(journal_kind(t));
                return std::holds_alternative<TSDS_QueueObject>(t) ? std::make_shared<TAlarmData>() : nullptr;
            },
        .input_on = [&](TIOW_In_QueueObject input) { inputs_on.push_back(std::move(input)); },
        .read = [&](const TReadTelegram& t, TJournalRef ticket) { read.emplace_back(t, std::move(ticket)); },
    };
    ctx.clear_log();
    journal.replay(600000, to);

    const QString again = "!! Journal: %1 Telegramm wird erneut verarbeitet, Alter N s: %2";
    EXPECT_EQ(log(), QStringList({again.arg("gelesenes", "ZVEI gelesen [23456][2][]"),
                                  again.arg("angenommenes", "FMS [1][][3][][]"),
                                  again.arg("angenommenes", "POCSAG [1234567][a][]"),
                                  again.arg("angenommenes", "SDS [][][4711][][][][Feuer]"),
                                  again.arg("angenommenes", "IOW [0000AAAA][0][0][ON]"),
                                  again.arg("angenommenes", "IOW [0000BBBB][0][0][OFF]")}));
    EXPECT_EQ(records, (std::vector<QString>{"ZVEI gelesen", "FMS", "POCSAG", "SDS", "SDS", "IOW", "IOW"}));
    EXPECT_EQ(ctx.alarm_list().size(), 1);

    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(std::get<TZveiTelegram>(read[0].first).zvei, "23456");
    const auto fms = take_all(ctx.queues().FMS_Queue);
    ASSERT_EQ(fms.size(), 1u);
    EXPECT_EQ(fms[0]->Fstatus, "3");
    const auto pocsag = take_all(ctx.queues().POCSAG_Queue);
    ASSERT_EQ(pocsag.size(), 1u);
    const auto sds = take_all(ctx.queues().SDS_Queue);
    ASSERT_EQ(sds.size(), 1u);
    EXPECT_TRUE(sds[0]->Falarmdata);
    ASSERT_EQ(inputs_on.size(), 1u);
    EXPECT_EQ(inputs_on[0].Fserialnumber, "0000AAAA");
    const auto inputs = take_all(ctx.queues().IOW_In_Queue);
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0]->Fserialnumber, "0000BBBB");

    // Each carries its own row's ticket, the rows in the order of the lines.
    const auto open_rows = rows();
    ASSERT_EQ(open_rows.size(), 6u);
    EXPECT_EQ(journal_id(read[0].second), open_rows[0].id);
    EXPECT_EQ(journal_id(fms[0]->Fjournal), open_rows[1].id);
    EXPECT_EQ(journal_id(pocsag[0]->Fjournal), open_rows[2].id);
    EXPECT_EQ(journal_id(sds[0]->Fjournal), open_rows[3].id);
    EXPECT_EQ(journal_id(inputs_on[0].Fjournal), open_rows[4].id);
    EXPECT_EQ(journal_id(inputs[0]->Fjournal), open_rows[5].id);
}

// Rows older than the age limit and rows that cannot be read are dropped, each with its line.
TEST_F(Journal, ReplayDropsOldAndUnreadableRows) {
    ctx.set_pipeline_open(false);
    journal.accept(TPOCSAG_QueueObject{.Fric = "1234567", .Fsub = "a", .Ftext = "alt"}, {});
    const qint64 unreadable = ctx.spool().journal_add("TELNET", "{}", 0);
    ASSERT_NE(unreadable, 0);
    ctx.set_pipeline_open(true);
    ASSERT_TRUE(ctx.spool().flush(10000)); // as a start finds them: on the disk
    ctx.clear_log();
    journal.replay(0, TJournalReplay{});
    EXPECT_EQ(
        log(),
        QStringList(
            {"!!! Journal: angenommenes Telegramm älter als 0 Minuten verworfen, Alter N s: "
             "POCSAG [1234567][a][alt]",
             QStringLiteral("!!! Journal: unlesbares Telegramm #%1 [TELNET] verworfen").arg(unreadable)}));
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(ctx.queues().POCSAG_Queue.count(), 0);
}

} // namespace
