// The queue dispatcher: order, rounds and the work budget, trace lines, failing steps, delayed
// IO-Warrior items, a burst from another thread woken by its queue, the branch steps and the
// timer guard.

#include "common/platform/timer_guard.h"
#include "service/host/dispatch/branch_steps.h"
#include "service/host/dispatch/queue_dispatcher.h"
#include "service/host/guarded_timer.h"

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <stdexcept>
#include <thread>

namespace {

struct StandInRequest {};
using Queues = TServiceQueuesT<StandInRequest>;

struct Fixture : ::testing::Test {
    Queues queues;
    QStringList lines;
    QStringList calls; // what the steps saw, in call order
    TQueueDispatcher dispatcher{queues, [this](const QString& line) { lines << line; }};

    // A budget no tick here spends: the 50 ms of the steady clock can pass between two rounds on a
    // loaded machine and end a tick before the rounds the test counts.
    Fixture() { dispatcher.set_work_budget(std::chrono::hours(1)); }

    template <class T> void record(const QString& name) {
        dispatcher.set_branch<T>([this, name](T&) {
            calls << name;
            return true;
        });
    }
    void record_all() {
        record<TWebSocketQueueObject>("websocket");
        record<TIOW_In_QueueObject>("iow_in");
        record<TIOW_Out_QueueObject>("iow_out");
        record<TIOW_In_OnDelay_QueueObject>("iow_ondelay");
        record<TACTIONLIST_QueueObject>("actionlist");
        record<TZVEI_QueueObject>("zvei");
        record<TPOCSAG_QueueObject>("pocsag");
        record<TFMS_QueueObject>("fms");
        record<TSDS_QueueObject>("sds");
        record<TMQTT_QueueObject>("mqtt");
        record<TZVEI_API_QueueObject>("zvei_api");
        record<TPOCSAG_API_QueueObject>("pocsag_api");
        record<TSDS_API_QueueObject>("sds_api");
        record<TMQTT_API_QueueObject>("mqtt_api");
        record<TPROXY_QueueObject>("proxy");
        record<TIPC_QueueObject>("ipc");
    }
    void fill_one_of_each() {
        const QDateTime now = QDateTime::currentDateTime();
        queues.IPC_Queue.push({.Fdata = QStringLiteral("{\"action\":\"x\"}")});
        queues.PROXY_Queue.push({.FDataSource = dsZVEI, .Fzvei = "12345", .Fzvei_sirene = "1"});
        queues.MQTT_API_Queue.push(
            {.Fmqttid = 5, .Ftopic = QStringLiteral("fw/alarm"), .Ftext = QStringLiteral("Brand")});
        const TSDS_QueueObject sds{{.Fservice = "12",
                                    .Fprotocol = "1",
                                    .Fcalling_identity = "100",
                                    .Fcalling_identity_type = "0",
                                    .Fcalled_identity = "200",
                                    .Fcalled_identity_type = "0",
                                    .Ftext = "Text"},
                                   asTETRA};
        TSDS_API_QueueObject api{sds};
        api.Fsdsid = 8;
        api.Frequestapp = asTETRA;
        queues.SDS_API_Queue.push(std::move(api));
        queues.POCSAG_API_Queue.push({.Fricid = 3,
                                      .Fric = QStringLiteral("1234567"),
                                      .Fsub = QStringLiteral("a"),
                                      .Ftext = QStringLiteral("B3"),
                                      .Frequestapp = asPOC32});
        queues.ZVEI_API_Queue.push({.Fzveiid = 2, .Frequestapp = asFMS32});
        queues.MQTT_Queue.push({.Ftopic = QStringLiteral("fw/alarm"), .Ftext = QStringLiteral("Brand")});
        queues.SDS_Queue.push(TSDS_QueueObject(sds));
        queues.FMS_Queue.push({.Fkennung = "12345678", .Fstatus = "3", .Frichtung = "1"});
        queues.POCSAG_Queue.push(
            {.Fric = "1234567", .Fsub = "a", .Ftext = "B3 Feuer", .Fuhrzeit = now, .Frequestapp = asPOC32});
        queues.ZVEI_Queue.push({.Fzvei = "25123", .Fsirene = "0", .Frequestapp = asFMS32});
        queues.ACTIONLIST_Queue.push({.Falarmfrom = "POCSAG", .Falarmfromid = 4, .Ftext = "Alarm"});
        queues.IOW_In_OnDelay_Queue.push({.Falarmfrom = "IOW",
                                          .Falarmfromid = 6,
                                          .Falarmtime = now.addSecs(-1),
                                          .Factiontime = QDateTime::currentDateTime()});
        queues.IOW_Out_Queue.push({.Falarmfrom = "ZVEI", .Falarmfromid = 9});
        queues.IOW_In_Queue.push({.Fserialnumber = "SN1", .Fport = 2, .Fdevice = 1, .Fstatus_on = true});
        queues.WebSocketMessageQueue.push({.Fapikey = "key", .Fdata = "{\"m\":1}"});
    }
};

using Dispatcher = Fixture;

// Each round takes one item of each queue in the fixed order; the tick goes on with further rounds
// while items are left, so a queue's backlog leaves in one tick.
TEST_F(Dispatcher, TakesOneItemPerQueuePerRoundInTheFixedOrderAndRoundsUntilTheQueuesAreEmpty) {
    record_all();
    fill_one_of_each();
    queues.POCSAG_Queue.push({.Fric = "1000002",
                              .Fsub = "b",
                              .Ftext = "second",
                              .Fuhrzeit = QDateTime::currentDateTime(),
                              .Frequestapp = asPOC32});
    queues.ZVEI_Queue.push({.Fzvei = "25124", .Fsirene = "0", .Frequestapp = asFMS32});
    queues.POCSAG_Queue.push({.Fric = "1000003",
                              .Fsub = "c",
                              .Ftext = "third",
                              .Fuhrzeit = QDateTime::currentDateTime(),
                              .Frequestapp = asPOC32});

    EXPECT_FALSE(dispatcher.tick());
    EXPECT_EQ(calls, QStringList({"websocket", "iow_in", "iow_out", "iow_ondelay", "actionlist", "zvei",
                                  "pocsag", "fms", "sds", "mqtt", "zvei_api", "pocsag_api", "sds_api",
                                  "mqtt_api", "proxy", "ipc", "zvei", "pocsag", "pocsag"}));
    for_each_type(TQueueBranchTypes{},
                  [&]<class T>() { EXPECT_EQ(queues.of<T>().count(), 0) << THandover<T>::member_name; });
}

// A tick stops its rounds when its work budget is spent and says that work is left; the next tick
// goes on where it ended.
TEST_F(Dispatcher, StopsAtTheWorkBudgetAndSaysThatWorkIsLeft) {
    dispatcher.set_work_budget(std::chrono::milliseconds(0));
    record<TZVEI_QueueObject>("zvei");
    record<TMQTT_QueueObject>("mqtt");
    for (int i = 0; i < 3; ++i)
        queues.ZVEI_Queue.push({.Fzvei = QString::number(i), .Fsirene = "0", .Frequestapp = asFMS32});
    queues.MQTT_Queue.push({.Ftopic = "a", .Ftext = "1"});

    EXPECT_TRUE(dispatcher.tick()); // one round only
    EXPECT_EQ(calls, QStringList({"zvei", "mqtt"}));
    EXPECT_TRUE(dispatcher.tick(TTickKind::wakeup));
    EXPECT_FALSE(dispatcher.tick(TTickKind::wakeup)); // the last item: nothing left
    EXPECT_EQ(calls, QStringList({"zvei", "mqtt", "zvei", "zvei"}));
    EXPECT_FALSE(dispatcher.tick());
}

// Work that a tick at once could not take is no work left: a queue without a step, a head that
// failed (it waits for the timer's tick), the IPC lines (one per tick).
TEST_F(Dispatcher, ItemsThatWaitForTheTimerAreNoWorkLeft) {
    int attempts = 0;
    record<TIPC_QueueObject>("ipc");
    dispatcher.set_branch<TMQTT_QueueObject>([&](TMQTT_QueueObject&) {
        ++attempts;
        return false;
    });
    for (int i = 0; i < 3; ++i)
        queues.IPC_Queue.push({.Fdata = QString::number(i)});
    queues.MQTT_Queue.push({.Ftopic = "a", .Ftext = "1"});
    queues.ZVEI_Queue.push({.Fzvei = "25123", .Fsirene = "0", .Frequestapp = asFMS32}); // no step

    EXPECT_FALSE(dispatcher.tick(TTickKind::wakeup));
    EXPECT_EQ(calls, QStringList({"ipc"}));
    EXPECT_EQ(attempts, 1);
    EXPECT_FALSE(dispatcher.tick(TTickKind::wakeup)); // the failed head waits for the timer
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(calls, QStringList({"ipc", "ipc"}));
    EXPECT_FALSE(dispatcher.tick()); // the timer retries it
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(queues.IPC_Queue.count(), 0);
    EXPECT_EQ(queues.ZVEI_Queue.count(), 1);
}

// The dispatcher's branches are the hand-overs of the list that have a branch name, taken in the
// order of the list; the others (the alarm-API requests, text recognition) are left alone.
TEST_F(Dispatcher, TakesTheBranchesOfTheQueueListInItsOrder) {
    QStringList expected;
    for_each_type(TQueueBranchTypes{}, [&]<class T>() {
        const QString name = QString::fromLatin1(THandover<T>::member_name);
        expected << name;
        record<T>(name);
        if constexpr (std::is_same_v<T, TPROXY_QueueObject>)
            queues.of<T>().push({.FDataSource = dsZVEI});
        else if constexpr (std::is_same_v<T, TIOW_In_OnDelay_QueueObject>)
            queues.of<T>().push({.Falarmtime = QDateTime::currentDateTime().addSecs(-1)});
        else
            queues.of<T>().push(T{});
    });
    queues.BVHTTP_Queue.enqueue(std::make_unique<StandInRequest>());
    queues.TEXTERKENNUNG_Queue.push({.Ftypid = 1});

    dispatcher.tick();
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(expected.size(), 16);
    for_each_type(TQueueBranchTypes{},
                  [&]<class T>() { EXPECT_EQ(queues.of<T>().count(), 0) << THandover<T>::member_name; });
    EXPECT_EQ(queues.BVHTTP_Queue.count(), 1);
    EXPECT_EQ(queues.TEXTERKENNUNG_Queue.count(), 1);
}

TEST_F(Dispatcher, StepsGetTheItemsFieldsIncludingTheReceiver) {
    QString zvei;
    TRequestApp zvei_app = asUnknown;
    int ricid = 0;
    TRequestApp pocsag_app = asUnknown;
    dispatcher.set_branch<TZVEI_QueueObject>([&](TZVEI_QueueObject& item) {
        zvei = item.Fzvei;
        zvei_app = item.Frequestapp;
        return true;
    });
    dispatcher.set_branch<TPOCSAG_API_QueueObject>([&](TPOCSAG_API_QueueObject& item) {
        ricid = item.Fricid;
        pocsag_app = item.Frequestapp;
        return true;
    });
    queues.ZVEI_Queue.push({.Fzvei = "25123", .Fsirene = "1", .Frequestapp = asCULT});
    queues.POCSAG_API_Queue.push(
        {.Fricid = 17, .Fric = "1234567", .Fsub = "d", .Ftext = "text", .Frequestapp = asMONITORD});
    dispatcher.tick();
    EXPECT_EQ(zvei, QStringLiteral("25123"));
    EXPECT_EQ(zvei_app, asCULT);
    EXPECT_EQ(ricid, 17);
    EXPECT_EQ(pocsag_app, asMONITORD);
}

TEST_F(Dispatcher, WritesTheTraceLinesAboveLevelZeroAndTheIpcLineAlways) {
    record_all();
    fill_one_of_each();
    dispatcher.tick();
    EXPECT_EQ(lines, QStringList({"queue IPC [{\"action\":\"x\"}]"}));

    lines.clear();
    fill_one_of_each();
    dispatcher.set_debuglevel(1);
    dispatcher.tick();
    EXPECT_EQ(lines, QStringList({
                         "queue WebSocket [{\"m\":1}]",
                         "queue IOW-IN [SN1][2.1]",
                         "queue IOW-OUT [ZVEI][9]",
                         "queue IOW-In-OnDelay [IOW][6]",
                         "queue ACTIONLIST [POCSAG][4][Alarm]",
                         "queue ZVEI [25123][0]",
                         "queue POCSAG [1234567][a][B3 Feuer]",
                         "queue FMS kennung:[12345678] issi:[] status:[3] text:[] richtung:[1]",
                         "queue SDS [12][100][0][200][0][Text]",
                         "queue MQTT [fw/alarm][Brand]",
                         "queue ZVEI_API [2]",
                         "queue POCSAG_API [3][1234567][a][B3]",
                         "queue SDS_API [8][12][100][0][200][0][Text][0][]",
                         "queue MQTT_API [fw/alarm][Brand]",
                         "queue IPC [{\"action\":\"x\"}]",
                     }));
}

TEST_F(Dispatcher, TraceLinesKeepPercentSignsOfTelegramTexts) {
    record_all();
    dispatcher.set_debuglevel(1);
    queues.IOW_In_Queue.push({.Fserialnumber = "S%1N", .Fport = 2, .Fdevice = 1, .Fstatus_on = true});
    queues.IOW_Out_Queue.push({.Falarmfrom = "a%1b", .Falarmfromid = 9});
    queues.ACTIONLIST_Queue.push({.Falarmfrom = "x%2", .Falarmfromid = 4, .Ftext = "50%1 %3"});
    dispatcher.tick();
    EXPECT_EQ(lines, QStringList({"queue IOW-IN [S%1N][2.1]", "queue IOW-OUT [a%1b][9]",
                                  "queue ACTIONLIST [x%2][4][50%1 %3]"}));
}

TEST_F(Dispatcher, FailingStepKeepsItsItemThenDropsItAfterThreeAttemptsWhileOtherQueuesGoOn) {
    int zvei_attempts = 0;
    dispatcher.set_branch<TZVEI_QueueObject>([&](TZVEI_QueueObject& item) {
        if (item.Fzvei == QLatin1String("11111")) {
            ++zvei_attempts;
            throw std::runtime_error("database gone");
        }
        calls << "zvei " + item.Fzvei;
        return true;
    });
    dispatcher.set_branch<TPOCSAG_QueueObject>([&](TPOCSAG_QueueObject& item) {
        calls << "pocsag " + item.Fric;
        return true;
    });
    queues.ZVEI_Queue.push({.Fzvei = "11111", .Fsirene = "0", .Frequestapp = asFMS32});
    queues.ZVEI_Queue.push({.Fzvei = "22222", .Fsirene = "0", .Frequestapp = asFMS32});
    for (int i = 1; i <= 4; ++i)
        queues.POCSAG_Queue.push({.Fric = QString::number(i),
                                  .Fsub = "a",
                                  .Ftext = "t",
                                  .Fuhrzeit = QDateTime::currentDateTime(),
                                  .Frequestapp = asPOC32});

    const QString failure = QStringLiteral("!!! tmr_queueTimer ZVEI_Queue [database gone]");
    dispatcher.tick();
    dispatcher.tick();
    EXPECT_EQ(queues.ZVEI_Queue.count(), 2);
    EXPECT_EQ(queues.ZVEI_Queue.peek()->Fzvei, QStringLiteral("11111"));
    EXPECT_EQ(lines, QStringList({failure, failure}));

    dispatcher.tick(); // third failure: dropped
    EXPECT_EQ(zvei_attempts, 3);
    EXPECT_EQ(queues.ZVEI_Queue.count(), 1);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], failure);
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("!!! tmr_queueTimer ZVEI_Queue ")))
        << lines[3].toStdString();

    dispatcher.tick();
    EXPECT_EQ(calls, QStringList({"pocsag 1", "pocsag 2", "pocsag 3", "pocsag 4", "zvei 22222"}));
    EXPECT_EQ(zvei_attempts, 3);
}

// A telegram's journal ticket travels with the hand-overs its steps make from its item and is let
// go once the last of them has been taken; an item queued with a ticket of its own keeps that one,
// and an item queued without one stays without. A step that fails keeps the ticket with its item.
TEST_F(Dispatcher, JournalTicketTravelsWithTheHandOversAndIsLetGoAfterTheLast) {
    std::vector<qint64> done;
    const auto ticket = [&](qint64 id) {
        return std::make_shared<const TJournalTicket>(id, [&done](qint64 d) { done.push_back(d); });
    };
    int search_attempts = 0;
    dispatcher.set_branch<TPOCSAG_QueueObject>([&](TPOCSAG_QueueObject& item) {
        if (item.Fric == "fails" && ++search_attempts == 1)
            return false;
        for (int row = 1; row <= 2; ++row)
            queues.POCSAG_API_Queue.push({.Fricid = row, .Fric = item.Fric, .Fjournal = item.Fjournal});
        queues.POCSAG_API_Queue.push({.Fricid = 3, .Fric = item.Fric, .Fjournal = ticket(99)});
        return true;
    });
    QList<qint64> seen;
    dispatcher.set_branch<TPOCSAG_API_QueueObject>([&](TPOCSAG_API_QueueObject& item) {
        seen << (item.Fjournal ? item.Fjournal->id() : 0);
        EXPECT_TRUE(done.empty() || item.Fricid == 3 || item.Fric == "fails");
        return true;
    });
    queues.POCSAG_Queue.push({.Fric = "1234567", .Fjournal = ticket(7)});
    queues.POCSAG_API_Queue.push({.Fricid = 5, .Fric = "outside"}); // queued by no step
    EXPECT_FALSE(queues.POCSAG_API_Queue.peek()->Fjournal);

    while (dispatcher.tick()) {
    }
    EXPECT_EQ(seen, QList<qint64>({0, 7, 7, 99}));
    EXPECT_EQ(done, std::vector<qint64>({7, 99}));

    seen.clear();
    done.clear();
    queues.POCSAG_Queue.push({.Fric = "fails", .Fjournal = ticket(8)});
    dispatcher.tick();
    EXPECT_TRUE(done.empty());
    dispatcher.tick(); // the timer's retry
    while (dispatcher.tick()) {
    }
    EXPECT_EQ(seen, QList<qint64>({8, 8, 99}));
    EXPECT_EQ(done, std::vector<qint64>({8, 99}));
    // A delayed IO-Warrior alarm holds the ticket of its input until it is taken.
    done.clear();
    dispatcher.set_branch<TIOW_In_QueueObject>([&](TIOW_In_QueueObject& item) {
        queues.IOW_In_OnDelay_Queue.push({.Falarmfromid = 4,
                                          .Falarmtime = QDateTime::currentDateTime().addDays(1),
                                          .Fjournal = item.Fjournal});
        return true;
    });
    dispatcher.set_branch<TIOW_In_OnDelay_QueueObject>([](TIOW_In_OnDelay_QueueObject&) { return true; });
    queues.IOW_In_Queue.push({.Fport = 1, .Fjournal = ticket(9)});
    dispatcher.tick();
    EXPECT_TRUE(done.empty());
    ASSERT_EQ(queues.IOW_In_OnDelay_Queue.count(), 1);
    queues.IOW_In_OnDelay_Queue.item(0)->Falarmtime = QDateTime::currentDateTime().addDays(-1);
    dispatcher.tick();
    EXPECT_EQ(done, std::vector<qint64>({9}));
}

// While a step runs for a journaled telegram, an item queued for something else (a supervision
// alarm raised in the same thread, a telegram of another thread) takes no ticket: only the items
// the step makes from its own item carry its ticket, so the telegram's row is let go once they are
// taken, and another item never holds it open or counts as one of its requests.
TEST_F(Dispatcher, AnItemQueuedWhileAStepRunsTakesNoTicketOfThatStep) {
    std::vector<qint64> done;
    dispatcher.set_branch<TZVEI_QueueObject>([&](TZVEI_QueueObject& item) {
        queues.ZVEI_API_Queue.push({.Fzveiid = 1, .Fjournal = item.Fjournal});
        queues.ZVEI_API_Queue.push({.Fzveiid = 2}); // raised meanwhile by the same thread
        std::thread other([&] { queues.ZVEI_API_Queue.push({.Fzveiid = 3}); });
        other.join();
        return true;
    });
    QList<QPair<int, qint64>> seen;
    dispatcher.set_branch<TZVEI_API_QueueObject>([&](TZVEI_API_QueueObject& item) {
        seen << qMakePair(item.Fzveiid, journal_id(item.Fjournal));
        if (item.Fzveiid == 1) {
            EXPECT_TRUE(done.empty()); // its follow-on item holds the telegram open
        }
        return true;
    });
    queues.ZVEI_Queue.push(
        {.Fzvei = "12345",
         .Fjournal = std::make_shared<const TJournalTicket>(7, [&done](qint64 d) { done.push_back(d); })});
    while (dispatcher.tick()) {
    }
    EXPECT_EQ(seen, (QList<QPair<int, qint64>>{{1, 7}, {2, 0}, {3, 0}}));
    EXPECT_EQ(done, std::vector<qint64>({7}));
}

TEST_F(Dispatcher, StepReturningFailureCountsLikeAThrowAndASuccessResetsTheCount) {
    int attempts = 0;
    dispatcher.set_branch<TMQTT_QueueObject>([&](TMQTT_QueueObject&) { return ++attempts % 3 == 2; });
    queues.MQTT_Queue.push({.Ftopic = "a", .Ftext = "1"});
    queues.MQTT_Queue.push({.Ftopic = "b", .Ftext = "2"});
    dispatcher.tick(); // attempt 1 fails
    EXPECT_EQ(queues.MQTT_Queue.count(), 2);
    dispatcher.tick(); // attempt 2 succeeds: first item done; attempt 3 fails: the second's first
    EXPECT_EQ(queues.MQTT_Queue.peek()->Ftopic, QStringLiteral("b"));
    dispatcher.tick(); // attempt 4 fails: its second
    EXPECT_EQ(queues.MQTT_Queue.count(), 1);
    EXPECT_EQ(lines, QStringList({"!!! tmr_queueTimer MQTT_Queue [step failed]",
                                  "!!! tmr_queueTimer MQTT_Queue [step failed]",
                                  "!!! tmr_queueTimer MQTT_Queue [step failed]"}));
}

TEST_F(Dispatcher, IowBranchesShareOneGuard) {
    record_all();
    dispatcher.set_branch<TIOW_In_QueueObject>(
        [](TIOW_In_QueueObject&) -> bool { throw std::runtime_error("x"); });
    queues.IOW_In_Queue.push({.Fserialnumber = "SN1", .Fport = 1, .Fdevice = 1, .Fstatus_on = true});
    queues.IOW_Out_Queue.push({.Falarmfrom = "ZVEI", .Falarmfromid = 1});
    queues.IOW_In_OnDelay_Queue.push({.Falarmfrom = "IOW",
                                      .Falarmfromid = 1,
                                      .Falarmtime = QDateTime::currentDateTime().addSecs(-5),
                                      .Factiontime = QDateTime::currentDateTime()});
    queues.ZVEI_Queue.push({.Fzvei = "25123", .Fsirene = "0", .Frequestapp = asFMS32});
    dispatcher.tick();
    EXPECT_EQ(calls, QStringList({"zvei"}));
    EXPECT_EQ(lines, QStringList({"!!! tmr_queueTimer IOW [x]"}));
    dispatcher.tick();
    dispatcher.tick(); // the input item is dropped at its third failure; the others follow
    dispatcher.tick();
    EXPECT_EQ(calls, QStringList({"zvei", "iow_out", "iow_ondelay"}));
}

TEST_F(Dispatcher, TakesAllDueDelayedItemsAndLeavesTheOthers) {
    const QDateTime now = QDateTime::currentDateTime();
    QList<int> handled;
    dispatcher.set_clock([now] { return now; });
    dispatcher.set_branch<TIOW_In_OnDelay_QueueObject>([&](TIOW_In_OnDelay_QueueObject& item) {
        handled << item.Falarmfromid;
        return true;
    });
    queues.IOW_In_OnDelay_Queue.push({.Falarmfrom = "IOW",
                                      .Falarmfromid = 1,
                                      .Falarmtime = now.addSecs(-10),
                                      .Factiontime = QDateTime::currentDateTime()});
    queues.IOW_In_OnDelay_Queue.push({.Falarmfrom = "IOW",
                                      .Falarmfromid = 2,
                                      .Falarmtime = now.addSecs(60),
                                      .Factiontime = QDateTime::currentDateTime()});
    queues.IOW_In_OnDelay_Queue.push({.Falarmfrom = "IOW",
                                      .Falarmfromid = 3,
                                      .Falarmtime = now,
                                      .Factiontime = QDateTime::currentDateTime()});
    dispatcher.tick();
    EXPECT_EQ(handled, QList<int>({3, 1})); // walked from the last item to the first
    ASSERT_EQ(queues.IOW_In_OnDelay_Queue.count(), 1);
    EXPECT_EQ(queues.IOW_In_OnDelay_Queue.item(0)->Falarmfromid, 2);

    dispatcher.set_clock([now] { return now.addSecs(61); });
    dispatcher.tick();
    EXPECT_EQ(handled, QList<int>({3, 1, 2}));
    EXPECT_EQ(queues.IOW_In_OnDelay_Queue.count(), 0);
}

TEST_F(Dispatcher, FailingDelayedItemIsDueAgainAndDroppedAfterThreeAttempts) {
    int attempts = 0;
    dispatcher.set_branch<TIOW_In_OnDelay_QueueObject>([&](TIOW_In_OnDelay_QueueObject&) -> bool {
        ++attempts;
        throw std::runtime_error("no device");
    });
    queues.IOW_In_OnDelay_Queue.push({.Falarmfrom = "IOW",
                                      .Falarmfromid = 1,
                                      .Falarmtime = QDateTime::currentDateTime().addSecs(-1),
                                      .Factiontime = QDateTime::currentDateTime()});
    for (int i = 0; i < 5; ++i)
        dispatcher.tick();
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(queues.IOW_In_OnDelay_Queue.count(), 0);
    EXPECT_EQ(lines.count(QStringLiteral("!!! tmr_queueTimer IOW [no device]")), 3);
}

TEST_F(Dispatcher, QueueWithoutStepWaitsAndProxyItemsOfOtherSourcesLeaveWithoutALine) {
    dispatcher.set_debuglevel(9);
    queues.ZVEI_Queue.push({.Fzvei = "25123", .Fsirene = "0", .Frequestapp = asFMS32});
    queues.PROXY_Queue.push({.FDataSource = dsSDS});
    queues.PROXY_Queue.push(
        {.FDataSource = dsPOCSAG, .Fpocsag_ric = "1234567", .Fpocsag_sub = "a", .Fpocsag_text = "t"});
    queues.PROXY_Queue.push({.FDataSource = dsMQTT});
    dispatcher.tick();
    EXPECT_EQ(queues.ZVEI_Queue.count(), 1);
    EXPECT_EQ(queues.PROXY_Queue.count(), 2); // the SDS item is gone, the POCSAG one waits
    EXPECT_TRUE(lines.isEmpty());

    record<TPROXY_QueueObject>("proxy");
    dispatcher.tick();
    dispatcher.tick();
    EXPECT_EQ(calls, QStringList({"proxy"}));
    EXPECT_EQ(queues.PROXY_Queue.count(), 0);
    EXPECT_TRUE(lines.isEmpty()); // the proxy branch has no trace line
}

TEST_F(Dispatcher, FailingLogCallbackDoesNotEscapeTheTick) {
    TQueueDispatcher throwing(queues, [](const QString&) { throw std::runtime_error("disk full"); });
    throwing.set_branch<TIPC_QueueObject>([](TIPC_QueueObject&) { return true; });
    queues.IPC_Queue.push({.Fdata = "line"});
    EXPECT_NO_THROW(throwing.tick());
}

// Items put on one queue by another thread wake the dispatcher through the queue set's wake-up,
// without the timer: all are taken, in order, none lost or taken twice, and the wake-ups of the
// burst are coalesced (far fewer ticks than items is not asserted: it depends on the scheduler).
TEST_F(Dispatcher, BurstFromAnotherThreadIsTakenByWakeUpsAlone) {
    constexpr int burst = 200;
    QStringList seen;
    int ticks = 0;
    dispatcher.set_branch<TZVEI_QueueObject>([&](TZVEI_QueueObject& item) {
        seen << item.Fzvei;
        return true;
    });
    QObject context;
    std::function<void()> run = [&] {
        ++ticks;
        queues.dispatch_wakeup.clear();
        if (dispatcher.tick(TTickKind::wakeup)) {
            queues.dispatch_wakeup.clear();
            queues.dispatch_wakeup.notify();
        }
    };
    queues.dispatch_wakeup.set_post([&] {
        QMetaObject::invokeMethod(
            &context, [&] { run(); }, Qt::QueuedConnection);
    });

    std::thread producer([this] {
        for (int i = 0; i < burst; ++i) {
            queues.ZVEI_Queue.push({.Fzvei = QString::number(i), .Fsirene = "0", .Frequestapp = asCULT});
            if (i % 7 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), burst, 20000);
    producer.join();
    queues.dispatch_wakeup.set_post({});

    QStringList expected;
    for (int i = 0; i < burst; ++i)
        expected << QString::number(i);
    EXPECT_EQ(seen, expected);
    EXPECT_LE(ticks, burst);
    EXPECT_EQ(queues.ZVEI_Queue.count(), 0);
}

// Every dispatched FIFO queue wakes the dispatcher once per burst; the IPC lines, the delayed list
// and the queues the dispatcher does not take wake nothing.
TEST_F(Dispatcher, QueuesThatWakeAndQueuesThatDoNot) {
    int posts = 0;
    queues.dispatch_wakeup.set_post([&] { ++posts; });
    queues.POCSAG_Queue.push({.Fric = "1"});
    queues.POCSAG_Queue.push({.Fric = "2"});
    queues.MQTT_API_Queue.push({.Ftopic = "a"});
    EXPECT_EQ(posts, 1);
    queues.dispatch_wakeup.clear();
    queues.IPC_Queue.push({.Fdata = "x"});
    queues.IOW_In_OnDelay_Queue.push({.Falarmfrom = "IOW"});
    queues.BVHTTP_Queue.enqueue(std::make_unique<StandInRequest>());
    queues.TEXTERKENNUNG_Queue.push({.Ftypid = 1});
    EXPECT_EQ(posts, 1);
    int woken = 0;
    for_each_type(TQueueWakingTypes{}, [&]<class T>() {
        queues.dispatch_wakeup.clear();
        queues.of<T>().push(T{});
        woken += 1;
        EXPECT_EQ(posts, 1 + woken) << THandover<T>::member_name;
    });
    EXPECT_EQ(woken, 14);
}

TEST(BranchSteps, FmsChoosesTheIssiSearchWhenAnIssiIsGiven) {
    struct Case {
        QString issi;
        QString expected_call;
        QStringList expected_lines;
    };
    const QList<Case> cases = {
        {"", "kennung", {}},
        {"  \t", "kennung", {}},
        {"2345678", "issi", {"nutze ISSI [2345678]"}},
    };
    for (const Case& c : cases) {
        QStringList lines, calls;
        auto step = fms_branch([&](const QString& l) { lines << l; },
                               [&](const TFMS_QueueObject&) { return calls << "issi", true; },
                               [&](const TFMS_QueueObject&) { return calls << "kennung", true; });
        TFMS_QueueObject item{.Fkennung = "12345678", .Fissi = c.issi, .Fstatus = "3", .Frichtung = "1"};
        EXPECT_TRUE(step(item));
        EXPECT_EQ(calls, QStringList({c.expected_call})) << c.issi.toStdString();
        EXPECT_EQ(lines, c.expected_lines);
    }
}

TEST(BranchSteps, SdsRunsTextRecognitionAfterTheSearchExceptForAStatus) {
    struct Case {
        QString service;
        bool aktiv;
        QStringList expected_calls;
        QStringList expected_lines;
    };
    const QList<Case> cases = {
        {"9", true, {"search", "texterkennung"}, {"starte Texterkennung"}},
        {"13", true, {"search"}, {"keine Texterkennung für Status"}},
        {"9", false, {"search"}, {}},
    };
    for (const Case& c : cases) {
        QStringList lines, calls;
        auto step = sds_branch(
            [&](const QString& l) { lines << l; },
            [&](const TSDS_QueueObject&) { return calls << "search", true; }, [&] { return c.aktiv; },
            [&](const TSDS_QueueObject& item) { return calls << "texterkennung", !item.Ftext.isEmpty(); });
        TSDS_QueueObject item{{.Fservice = c.service, .Ftext = "Brand"}, asTETRA};
        EXPECT_TRUE(step(item));
        EXPECT_EQ(calls, c.expected_calls) << c.service.toStdString();
        EXPECT_EQ(lines, c.expected_lines);
    }
}

TEST(BranchSteps, SdsRequestsGoToStatusOrTextForwardingByRowType) {
    QStringList calls;
    auto step =
        sds_api_branch([&](const TSDS_API_QueueObject& i) { return calls << "status " + i.Fstatus, true; },
                       [&](const TSDS_API_QueueObject& i) { return calls << "text " + i.Ftext, true; });
    // The SDS fields first, then the row's id, type and status.
    TSDS_API_QueueObject status{{.Fservice = "13"}, 1, 1, "32768"};
    TSDS_API_QueueObject text{{.Fservice = "12", .Ftext = "Brand"}, 2, 0};
    step(status);
    step(text);
    EXPECT_EQ(calls, QStringList({"status 32768", "text Brand"}));
}

TEST(TimerGuard, ReArmsTheTimerWhateverHappenedUnlessTheServiceStops) {
    QTimer timer;
    timer.setInterval(100000);
    timer.start();
    try {
        TTimerGuard guard(timer);
        EXPECT_FALSE(timer.isActive());
        throw std::runtime_error("handler failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(timer.isActive());

    bool stopping = true;
    {
        TTimerGuard guard(timer, [&] { return stopping; });
        EXPECT_FALSE(timer.isActive());
    }
    EXPECT_FALSE(timer.isActive());
}

// A pass runs counted among the handlers with its timer off; the timer runs again after it, also
// after a failure, while the pipeline is open and the timer is needed; `arm` starts it only once
// it has been enabled and when it is needed.
TEST(GuardedTimer, RunsGuardedAndReArmsOnlyWhileNeeded) {
    TTimerHandlers handlers;
    bool open = true;
    bool needed = true;
    TGuardedTimer timer(handlers, [&] { return open; });
    timer.set_needed([&] { return needed; });
    timer.arm();
    EXPECT_FALSE(timer.isActive()); // not enabled yet
    timer.enable(100000);
    EXPECT_TRUE(timer.isActive());

    int runs = 0;
    timer.run([&] {
        EXPECT_FALSE(timer.isActive());
        EXPECT_EQ(handlers.running(), 1);
        ++runs;
    });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(timer.isActive());
    EXPECT_THROW(timer.run([] { throw std::runtime_error("handler failed"); }), std::runtime_error);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(handlers.running(), 0);

    needed = false;
    timer.run([&] { ++runs; });
    EXPECT_FALSE(timer.isActive());
    timer.arm();
    EXPECT_FALSE(timer.isActive());
    needed = true;
    timer.arm();
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 100000);

    open = false; // the stop: no work, no re-arming
    timer.run([&] { ++runs; });
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(timer.isActive());
    timer.arm();
    EXPECT_FALSE(timer.isActive());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
