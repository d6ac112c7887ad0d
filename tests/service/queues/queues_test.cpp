// Hand-over queues, the delayed list, the service's containers and the proxy item's short fields.

#include "service/core/queues/service_queues.h"

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <thread>
#include <vector>

namespace {

struct StandInRequest {
    QString Fnachricht;
};

TEST(LockedQueue, KeepsEachProducersOrderWhenTwoThreadsEnqueueAtOnce) {
    TLockedQueue<TIPC_QueueObject> queue;
    constexpr int per_thread = 2000;
    auto produce = [&](const QString& who) {
        for (int i = 0; i < per_thread; ++i)
            queue.emplace(who + QString::number(i));
    };
    std::thread a(produce, QStringLiteral("a")), b(produce, QStringLiteral("b"));
    a.join();
    b.join();

    ASSERT_EQ(queue.count(), 2 * per_thread);
    int next_a = 0, next_b = 0;
    while (TIPC_QueueObject* head = queue.peek()) {
        const QString expected_a = QStringLiteral("a") + QString::number(next_a);
        const QString expected_b = QStringLiteral("b") + QString::number(next_b);
        if (head->Fdata == expected_a)
            ++next_a;
        else if (head->Fdata == expected_b)
            ++next_b;
        else
            FAIL() << "out of order: " << head->Fdata.toStdString();
        EXPECT_TRUE(queue.dequeue());
    }
    EXPECT_EQ(next_a, per_thread);
    EXPECT_EQ(next_b, per_thread);
    EXPECT_FALSE(queue.dequeue());
    EXPECT_EQ(queue.peek(), nullptr);
}

TEST(LockedQueue, PeekedHeadStaysValidWhileProducersAppend) {
    TLockedQueue<TMQTT_QueueObject> queue;
    queue.emplace(QStringLiteral("topic"), QStringLiteral("first"));
    TMQTT_QueueObject* head = queue.peek();
    std::thread producer([&] {
        for (int i = 0; i < 5000; ++i)
            queue.emplace(QStringLiteral("t"), QString::number(i));
    });
    producer.join();
    EXPECT_EQ(queue.peek(), head);
    EXPECT_EQ(head->Ftext, QStringLiteral("first"));
    auto taken = queue.take();
    EXPECT_EQ(taken.get(), head);
    EXPECT_EQ(queue.count(), 5000);
}

TEST(LockedQueue, FreesQueuedItemsUnprocessedAndLeavesCarriedAlarmRecordToItsOwner) {
    auto record = std::make_shared<TAlarmData>();
    std::weak_ptr<TAlarmData> watch = record;
    {
        TServiceQueuesT<StandInRequest> queues;
        queues.ACTIONLIST_Queue.emplace(QStringLiteral("POCSAG"), 4, QStringLiteral("text"), record);
        queues.SDS_Queue.emplace(QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("1"),
                                 QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0"),
                                 QStringLiteral("x"), asTETRA, record);
        queues.BVHTTP_Queue.enqueue(std::make_unique<StandInRequest>());
        queues.IOW_In_OnDelay_Queue.emplace(QStringLiteral("IOW"), 1, QDateTime::currentDateTime());
        EXPECT_EQ(record.use_count(), 3);
    }
    EXPECT_EQ(record.use_count(), 1); // the containers released their references, not the record
    record.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(LockedList, DeletesByIndexAndAppendsKeepEarlierIndices) {
    TLockedList<TIOW_In_OnDelay_QueueObject> list;
    const QDateTime now = QDateTime::currentDateTime();
    for (int id = 0; id < 3; ++id)
        list.emplace(QStringLiteral("IOW"), id, now.addSecs(id));
    TIOW_In_OnDelay_QueueObject* last = list.item(2);
    EXPECT_TRUE(list.remove(1));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->Falarmfromid, 0);
    EXPECT_EQ(list.item(1), last);
    list.emplace(QStringLiteral("IOW"), 9, now);
    EXPECT_EQ(list.item(1), last);
    EXPECT_EQ(list.item(3), nullptr);
    EXPECT_EQ(list.item(-1), nullptr);
    EXPECT_FALSE(list.remove(3));
}

TEST(DelayedItem, StampsCreationTimeAndIsDueOnceItsAlarmTimeIsNotAfterNow) {
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime alarm = before.addSecs(60);
    TIOW_In_OnDelay_QueueObject item(QStringLiteral("IOW"), 7, alarm);
    EXPECT_GE(item.Factiontime, before);
    EXPECT_LE(item.Factiontime, QDateTime::currentDateTime());
    EXPECT_FALSE(item.is_due(before));
    EXPECT_TRUE(item.is_due(alarm));
    EXPECT_TRUE(item.is_due(alarm.addMSecs(1)));
    EXPECT_FALSE(item.is_due(alarm.addMSecs(-1)));
}

TEST(ProxyItem, CutsShortFieldsToTheirCapacityInTheSingleByteRepertoire) {
    TPROXY_QueueObject item(dsPOCSAG, QStringLiteral("123456"), QStringLiteral("ja"),
                            QStringLiteral("12345678"), QStringLiteral("ABCD"),
                            QStringLiteral("Langer Text über alles"), QStringLiteral("123456789"),
                            QStringLiteral("34"), QStringLiteral("12"), QStringLiteral("01"),
                            QStringLiteral("xy"), QStringLiteral("FMS Text"));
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

TEST(ProxyItem, AnsiShortText) {
    struct Case {
        QString in;
        int capacity;
        QString out;
    };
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
