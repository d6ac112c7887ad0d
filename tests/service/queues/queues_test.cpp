// Hand-over queues, the delayed list, the service's containers, the proxy item's short fields and
// the journal rows of accepted telegrams.

#include "service/core/journal/journal_telegram.h"
#include "service/core/queues/service_queues.h"

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <thread>
#include <vector>

namespace {

// Type argument for TServiceQueuesT. The request container, reached as BVHTTP_Queue or through
// TAlarmApiRequestTag, takes it as a unique_ptr through enqueue. Its single field gives the
// request a body.
struct StandInRequest {
    QString Fnachricht;
};

// Each kind of accepted telegram comes back from its journal row with every field its search
// takes, and each telegram a receiver read with every field its intake takes (a time it came
// without stays without); an unknown kind or an unreadable text gives nothing.
TEST(JournalTelegram, EveryKindComesBackWholeFromItsRow) {
    // The millisecond part (123) is set so that the exact comparison of Fuhrzeit after the round
    // trip shows the milliseconds survive the journal text.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'765'000'000'123);
    // Indices 0 to 5 are accepted queue objects and 6 to 9 are telegrams as a receiver read them;
    // the loops below rely on this split at index 6. Index 7 has no time, to show that an invalid
    // time stays invalid.
    const TJournalTelegram telegrams[] = {
        TPOCSAG_QueueObject{.Fric = "1234567",
                            .Fsub = "a",
                            .Ftext = "Brand \"äöü\"\r\n",
                            .Fuhrzeit = at,
                            .Frequestapp = asPOC32},
        TZVEI_QueueObject{.Fzvei = "12345", .Fsirene = "1", .Frequestapp = asFMS32},
        TFMS_QueueObject{.Fkennung = "6", .Fissi = "7", .Fstatus = "3", .Ftext = "t", .Frichtung = "1"},
        TSDS_QueueObject{{.Fservice = "12",
                          .Fprotocol = "1",
                          .Fcalling_identity = "100",
                          .Fcalling_identity_type = "0",
                          .Fcalled_identity = "200",
                          .Fcalled_identity_type = "1",
                          .Ftext = "Einsatz"},
                         asTETRA},
        TMQTT_QueueObject{.Ftopic = "fw/alarm", .Ftext = "B3"},
        TIOW_In_QueueObject{.Fserialnumber = "0000123A", .Fport = 1, .Fdevice = 2, .Fstatus_on = true},
        TPocsagTelegram{.ric = "1234567", .sub = "c", .text = "Brand", .uhrzeit = at, .requestapp = asPOC32},
        TPocsagTelegram{
            .ric = "0000001", .sub = "a", .text = "ohne Zeit", .uhrzeit = {}, .requestapp = asMONITORD},
        TZveiTelegram{.zvei = "23456", .sirene = "2", .channel = "K3", .requestapp = asMONITORD},
        TFmsTelegram{.kennung = "11112222", .status = "3", .text = "", .richtung = "0"},
    };
    // For every alternative the pair of kind and text must rebuild the same variant alternative.
    // The row text and the about line must also match, so any field dropped or altered in the text
    // is caught.
    for (const TJournalTelegram& telegram : telegrams) {
        const QString kind = journal_kind(telegram);
        SCOPED_TRACE(kind.toStdString());
        // journal_telegram returns an empty result for rows it cannot read, so the ASSERT stops
        // this iteration before the result is dereferenced.
        const auto back = journal_telegram(kind, journal_text(telegram));
        ASSERT_TRUE(back);
        // index() compares the variant alternative, so a row that comes back as a different kind
        // with similar fields still fails.
        ASSERT_EQ(back->index(), telegram.index());
        EXPECT_EQ(journal_text(*back), journal_text(telegram));
        EXPECT_EQ(journal_about(*back), journal_about(telegram));
    }
    // Beyond the textual round trip, the fields are checked directly: quotes, umlauts and CR LF in
    // Ftext come back unchanged.
    const auto pocsag =
        std::get<TPOCSAG_QueueObject>(*journal_telegram("POCSAG", journal_text(telegrams[0])));
    EXPECT_EQ(pocsag.Ftext, "Brand \"äöü\"\r\n");
    EXPECT_EQ(pocsag.Fuhrzeit, at);
    EXPECT_EQ(pocsag.Frequestapp, asPOC32);
    // The about line escapes control characters as \x0D\x0A while quotes and umlauts stay literal,
    // so a log line stays on one line.
    EXPECT_EQ(journal_about(telegrams[0]), "POCSAG [1234567][a][Brand \"äöü\"\\x0D\\x0A]");
    // The SDS requestapp is the second aggregate member beside the nested SDS fields, and it must
    // be carried through the row as well.
    EXPECT_EQ(std::get<TSDS_QueueObject>(*journal_telegram("SDS", journal_text(telegrams[3]))).Frequestapp,
              asTETRA);
    // Port, device and status come back as typed values, and the about line renders the true
    // status as ON.
    const auto iow = std::get<TIOW_In_QueueObject>(*journal_telegram("IOW", journal_text(telegrams[5])));
    EXPECT_EQ(iow.Fport, 1);
    EXPECT_EQ(iow.Fdevice, 2);
    EXPECT_TRUE(iow.Fstatus_on);
    EXPECT_EQ(journal_about(telegrams[5]), "IOW [0000123A][1][2][ON]");
    // The pairing i and i-6 matches each read telegram with an accepted one from 0 to 3, so one
    // loop checks journal_is_read in both directions.
    for (int i = 6; i < 10; ++i) {
        EXPECT_TRUE(journal_is_read(telegrams[i]));
        EXPECT_FALSE(journal_is_read(telegrams[i - 6]));
    }
    // Dereferenced without a check because the first loop already asserted that every row reads
    // back.
    const auto back = [&](int i) {
        return *journal_telegram(journal_kind(telegrams[i]), journal_text(telegrams[i]));
    };
    // Whole-value equality of the read telegrams is stricter than comparing their texts.
    EXPECT_EQ(std::get<TPocsagTelegram>(back(6)), std::get<TPocsagTelegram>(telegrams[6]));
    EXPECT_EQ(std::get<TPocsagTelegram>(back(7)), std::get<TPocsagTelegram>(telegrams[7]));
    EXPECT_EQ(std::get<TZveiTelegram>(back(8)), std::get<TZveiTelegram>(telegrams[8]));
    EXPECT_EQ(std::get<TFmsTelegram>(back(9)), std::get<TFmsTelegram>(telegrams[9]));
    // A read telegram's kind carries the suffix " gelesen", which keeps its rows apart from
    // accepted POCSAG rows.
    EXPECT_EQ(journal_kind(telegrams[6]), "POCSAG gelesen");
    // Telegram 7 had no time, and it must come back invalid rather than with a default or current
    // time filled in.
    EXPECT_FALSE(std::get<TPocsagTelegram>(*journal_telegram("POCSAG gelesen", journal_text(telegrams[7])))
                     .uhrzeit.isValid());
    EXPECT_EQ(journal_about(telegrams[8]), "ZVEI gelesen [23456][2][K3]");
    // An unknown kind gives nothing even for valid JSON, and a known kind gives nothing for text
    // that is not JSON.
    EXPECT_FALSE(journal_telegram("TELNET", "{}"));
    EXPECT_FALSE(journal_telegram("POCSAG", "kein json"));
}

// The interleaving between the two producers is free, but each producer's own items must come out
// in the order it pushed them.
TEST(LockedQueue, KeepsEachProducersOrderWhenTwoThreadsEnqueueAtOnce) {
    TLockedQueue<TIPC_QueueObject> queue;
    constexpr int per_thread = 2000;
    // Each item is tagged with the producer's letter and a running number, so the reader can check
    // order per producer.
    auto produce = [&](const QString& who) {
        for (int i = 0; i < per_thread; ++i)
            queue.push({.Fdata = who + QString::number(i)});
    };
    std::thread a(produce, QStringLiteral("a")), b(produce, QStringLiteral("b"));
    a.join();
    b.join();

    ASSERT_EQ(queue.count(), 2 * per_thread);
    int next_a = 0, next_b = 0;
    // peek leaves the head in place and returns null once the queue is empty, which ends the loop.
    while (TIPC_QueueObject* head = queue.peek()) {
        const QString expected_a = QStringLiteral("a") + QString::number(next_a);
        const QString expected_b = QStringLiteral("b") + QString::number(next_b);
        // The head must be the next expected item of one producer; otherwise an item was lost,
        // duplicated or reordered. For example, after a0, b0 and a1 the head may only be a2 or b1.
        if (head->Fdata == expected_a)
            ++next_a;
        else if (head->Fdata == expected_b)
            ++next_b;
        else
            FAIL() << "out of order: " << head->Fdata.toStdString();
        // dequeue reports true while it removed an item, and false on an empty queue, as checked
        // afterwards.
        EXPECT_TRUE(queue.dequeue());
    }
    EXPECT_EQ(next_a, per_thread);
    EXPECT_EQ(next_b, per_thread);
    EXPECT_FALSE(queue.dequeue());
    EXPECT_EQ(queue.peek(), nullptr);
}

// A consumer may hold the peeked pointer while other threads append, so appending must neither
// move nor replace the head object.
TEST(LockedQueue, PeekedHeadStaysValidWhileProducersAppend) {
    TLockedQueue<TMQTT_QueueObject> queue;
    queue.push({.Ftopic = QStringLiteral("topic"), .Ftext = QStringLiteral("first")});
    TMQTT_QueueObject* head = queue.peek();
    std::thread producer([&] {
        for (int i = 0; i < 5000; ++i)
            queue.push({.Ftopic = QStringLiteral("t"), .Ftext = QString::number(i)});
    });
    producer.join();
    // After 5000 appends the head is still the same address with the same content.
    EXPECT_EQ(queue.peek(), head);
    EXPECT_EQ(head->Ftext, QStringLiteral("first"));
    // take hands the head over as an owning pointer to the very object peek showed and removes it,
    // leaving the 5000 appended items.
    auto taken = queue.take();
    EXPECT_EQ(taken.get(), head);
    EXPECT_EQ(queue.count(), 5000);
}

// Queue items may hold shared references to a TAlarmData. Destroying the containers must free the
// queued items without processing them, dropping only those references and not the record itself.
TEST(LockedQueue, FreesQueuedItemsUnprocessedAndLeavesCarriedAlarmRecordToItsOwner) {
    auto record = std::make_shared<TAlarmData>();
    // The weak_ptr observes the record without keeping it alive, so its expiry can be checked at
    // the end.
    std::weak_ptr<TAlarmData> watch = record;
    {
        // The inner scope makes every container destroy its remaining items at the closing brace.
        TServiceQueuesT<StandInRequest> queues;
        queues.ACTIONLIST_Queue.push({.Falarmfrom = QStringLiteral("POCSAG"),
                                      .Falarmfromid = 4,
                                      .Ftext = QStringLiteral("text"),
                                      .FAlarmData = record});
        queues.SDS_Queue.push({{.Fservice = QStringLiteral("9"),
                                .Fprotocol = QStringLiteral("1"),
                                .Fcalling_identity = QStringLiteral("1"),
                                .Fcalling_identity_type = QStringLiteral("0"),
                                .Fcalled_identity = QStringLiteral("2"),
                                .Fcalled_identity_type = QStringLiteral("0"),
                                .Ftext = QStringLiteral("x")},
                               asTETRA,
                               record});
        // The request container takes owned pointers through enqueue instead of values through
        // push.
        queues.BVHTTP_Queue.enqueue(std::make_unique<StandInRequest>());
        queues.IOW_In_OnDelay_Queue.push({.Falarmfrom = QStringLiteral("IOW"),
                                          .Falarmfromid = 1,
                                          .Falarmtime = QDateTime::currentDateTime(),
                                          .Factiontime = QDateTime::currentDateTime()});
        // One reference for the local record, one from the ACTIONLIST item and one from the SDS
        // item.
        EXPECT_EQ(record.use_count(), 3);
    }
    EXPECT_EQ(record.use_count(), 1); // the containers released their references, not the record
    record.reset();
    // The record dies only after this test's own reset, so no container kept a further copy.
    EXPECT_TRUE(watch.expired());
}

// Every container of the list, reached through the list alone.
template <class F> void for_each_container(TServiceQueuesT<StandInRequest>& queues, F&& f) {
    // for_each_type calls the template lambda once per type in TQueueTypes. of<T>() selects the
    // container and member_name labels it, so a type added to the list is covered here with no
    // other change.
    for_each_type(TQueueTypes{}, [&]<class T>() { f(queues.of<T>(), THandover<T>::member_name); });
}

TEST(ServiceQueues, ClearFreesTheItemsOfEveryListedContainerAndLeavesThemUsable) {
    TServiceQueuesT<StandInRequest> queues;
    // The TAlarmApiRequestTag container holds unique_ptr requests and is filled through enqueue;
    // every other container takes a default-built T through push.
    for_each_type(TQueueTypes{}, [&]<class T>() {
        if constexpr (std::is_same_v<T, TAlarmApiRequestTag>)
            queues.of<T>().enqueue(std::make_unique<StandInRequest>());
        else
            queues.of<T>().push(T{});
    });
    // The member name is streamed into the failure message so a failing container can be
    // identified.
    for_each_container(queues, [](auto& c, const char* name) { EXPECT_EQ(c.count(), 1) << name; });

    queues.clear();
    for_each_container(queues, [](auto& c, const char* name) { EXPECT_EQ(c.count(), 0) << name; });

    // After clear the containers still accept and hand out items.
    queues.POCSAG_Queue.push({.Fric = QStringLiteral("1234567")});
    EXPECT_EQ(queues.of<TPOCSAG_QueueObject>().peek()->Fric, QStringLiteral("1234567"));
}

TEST(ServiceQueues, ContainersAreCreatedInTheStartOrderUnderTheirMemberNames) {
    QStringList created;
    // The expected list pins all 18 containers in TQueueCreationOrder together with the member
    // name each is created under.
    for_each_type(TQueueCreationOrder{},
                  [&]<class T>() { created << QString::fromLatin1(THandover<T>::member_name); });
    EXPECT_EQ(created, QStringList({"IPC_Queue", "WebSocketMessageQueue", "IOW_In_Queue", "IOW_Out_Queue",
                                    "IOW_In_OnDelay_Queue", "ACTIONLIST_Queue", "ZVEI_Queue", "POCSAG_Queue",
                                    "FMS_Queue", "SDS_Queue", "ZVEI_API_Queue", "POCSAG_API_Queue",
                                    "SDS_API_Queue", "MQTT_API_Queue", "BVHTTP_Queue", "MQTT_Queue",
                                    "PROXY_Queue", "TEXTERKENNUNG_Queue"}));
}

TEST(LockedList, DeletesByIndexAndAppendsKeepEarlierIndices) {
    TLockedList<TIOW_In_OnDelay_QueueObject> list;
    const QDateTime now = QDateTime::currentDateTime();
    for (int id = 0; id < 3; ++id)
        list.push({.Falarmfrom = QStringLiteral("IOW"), .Falarmfromid = id, .Falarmtime = now.addSecs(id)});
    // A pointer to the third item is kept to show that removing an earlier item does not relocate
    // the survivors.
    TIOW_In_OnDelay_QueueObject* last = list.item(2);
    // Removing index 1 shifts later items down: the old item 2 becomes item 1 at the same address.
    EXPECT_TRUE(list.remove(1));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->Falarmfromid, 0);
    EXPECT_EQ(list.item(1), last);
    // An append goes to the end, index 2, and leaves the existing indices and addresses as they
    // were.
    list.push({.Falarmfrom = QStringLiteral("IOW"), .Falarmfromid = 9, .Falarmtime = now});
    EXPECT_EQ(list.item(1), last);
    // With three items, index 3 is one past the end. Out-of-range and negative indices give null,
    // and remove on them returns false.
    EXPECT_EQ(list.item(3), nullptr);
    EXPECT_EQ(list.item(-1), nullptr);
    EXPECT_FALSE(list.remove(3));
}

TEST(DelayedItem, CarriesItsCreationTimeAndIsDueOnceItsAlarmTimeIsNotAfterNow) {
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime alarm = before.addSecs(60);
    TIOW_In_OnDelay_QueueObject item{.Falarmfrom = QStringLiteral("IOW"),
                                     .Falarmfromid = 7,
                                     .Falarmtime = alarm,
                                     .Factiontime = QDateTime::currentDateTime()};
    // Factiontime is set from the clock at construction, so it must lie between the two readings.
    EXPECT_GE(item.Factiontime, before);
    EXPECT_LE(item.Factiontime, QDateTime::currentDateTime());
    // is_due is true once Falarmtime is not after the given time. At before the alarm is 60 s away
    // and the item is not due; it is due exactly at alarm, but not 1 ms earlier.
    EXPECT_FALSE(item.is_due(before));
    EXPECT_TRUE(item.is_due(alarm));
    EXPECT_TRUE(item.is_due(alarm.addMSecs(1)));
    EXPECT_FALSE(item.is_due(alarm.addMSecs(-1)));
}

TEST(ProxyItem, CutsShortFieldsToTheirCapacityInTheSingleByteRepertoire) {
    // On construction each short field is cut to its capacity: 5 for Fzvei, 7 for the RIC, 8 for
    // the FMS Kennung and 1 for each single-character field. The two text fields are not cut at
    // these lengths.
    TPROXY_QueueObject item{.FDataSource = dsPOCSAG,
                            .Fzvei = QStringLiteral("123456"),
                            .Fzvei_sirene = QStringLiteral("ja"),
                            .Fpocsag_ric = QStringLiteral("12345678"),
                            .Fpocsag_sub = QStringLiteral("ABCD"),
                            .Fpocsag_text = QStringLiteral("Langer Text über alles"),
                            .Ffms_kennung = QStringLiteral("123456789"),
                            .Ffms_status = QStringLiteral("34"),
                            .Ffms_baustufe = QStringLiteral("12"),
                            .Ffms_richtung = QStringLiteral("01"),
                            .Ffms_tki = QStringLiteral("xy"),
                            .Ffms_text = QStringLiteral("FMS Text")};
    EXPECT_EQ(item.FDataSource, dsPOCSAG);
    EXPECT_EQ(item.Fzvei, QStringLiteral("12345"));
    EXPECT_EQ(item.Fzvei_sirene, QStringLiteral("j"));
    EXPECT_EQ(item.Fpocsag_ric, QStringLiteral("1234567"));
    EXPECT_EQ(item.Fpocsag_sub, QStringLiteral("A"));
    EXPECT_EQ(item.Fpocsag_text, QStringLiteral("Langer Text über alles"));
    EXPECT_EQ(item.Ffms_kennung, QStringLiteral("12345678"));
    EXPECT_EQ(item.Ffms_status, QStringLiteral("3"));
    EXPECT_EQ(item.Ffms_baustufe, QStringLiteral("1"));
    EXPECT_EQ(item.Ffms_richtung, QStringLiteral("0"));
    EXPECT_EQ(item.Ffms_tki, QStringLiteral("x"));
    EXPECT_EQ(item.Ffms_text, QStringLiteral("FMS Text"));
}

TEST(ProxyItem, ShortFieldsAreCutWhenSetLaterAndWhenPushed) {
    TPROXY_QueueObject item;
    // The cut also applies on later assignment, from a QString as well as from a narrow string
    // literal.
    item.Fpocsag_ric = QStringLiteral("12345678");
    item.Fzvei = "123456";
    EXPECT_EQ(item.Fpocsag_ric, QStringLiteral("1234567"));
    EXPECT_EQ(item.Fzvei, QStringLiteral("12345"));

    TLockedQueue<TPROXY_QueueObject> queue;
    // push applies the same cut, and a field that was never set stays an empty string.
    queue.push({.FDataSource = dsFMS, .Ffms_kennung = QStringLiteral("123456789"), .Ffms_status = "34"});
    EXPECT_EQ(queue.peek()->Ffms_kennung, QStringLiteral("12345678"));
    EXPECT_EQ(queue.peek()->Ffms_status, QStringLiteral("3"));
    EXPECT_EQ(queue.peek()->Fzvei, QString());
}

TEST(ProxyItem, AnsiShortText) {
    struct Case {
        QString in;
        int capacity;
        QString out;
    };
    // Capacity counts code points, one byte each. Latin-1 characters and the euro sign are kept
    // and anything else becomes '?'. A code point outside the BMP counts once, so with capacity 2
    // the fire engine and one letter remain. An empty input or a capacity of 0 gives an empty
    // string.
    const std::vector<Case> cases = {
        {QStringLiteral("12345678"), 7, QStringLiteral("1234567")},
        {QStringLiteral("Ä€ß"), 8, QStringLiteral("Ä€ß")},             // Latin-1 and the euro sign fit
        {QStringLiteral("Ωx"), 8, QStringLiteral("?x")},               // outside the repertoire
        {QString::fromUcs4(U"\U0001F692ab"), 2, QStringLiteral("?a")}, // one code point, one byte
        {QString(), 5, QString()},
        {QStringLiteral("abc"), 0, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ansi_short_text(c.in, c.capacity), c.out) << c.in.toStdString();
}

} // namespace
