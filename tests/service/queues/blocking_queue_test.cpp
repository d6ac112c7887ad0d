// The bounded queue that feeds the worker threads.

#include "service/core/queues/blocking_queue.h"

#include <gtest/gtest.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits up to 10 s for `condition`.
template <class Condition> bool eventually(Condition condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

TEST(BlockingQueue, ProducerWaitsWhileFullAndGoesOnWhenTheWorkerTakesOne) {
    TBlockingQueue<QString> queue;
    ASSERT_EQ(queue.capacity(), 10);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(queue.put(QString::number(i)));
    EXPECT_FALSE(queue.try_put(QStringLiteral("no room")));

    std::atomic<bool> put_returned{false};
    std::thread producer([&] {
        EXPECT_TRUE(queue.put(QStringLiteral("10")));
        put_returned = true;
    });
    std::this_thread::sleep_for(100ms); // give a wrong implementation the chance to return
    EXPECT_FALSE(put_returned.load());
    EXPECT_EQ(queue.count(), 10);

    EXPECT_EQ(queue.take().value(), QStringLiteral("0"));
    EXPECT_TRUE(eventually([&] { return put_returned.load(); }));
    producer.join();
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(queue.take().value(), QString::number(i));
    EXPECT_EQ(queue.count(), 0);
}

TEST(BlockingQueue, WorkerWaitsForWork) {
    TBlockingQueue<std::unique_ptr<int>> queue(2);
    std::atomic<int> got{0};
    std::thread worker([&] {
        while (auto item = queue.take())
            got += **item;
    });
    queue.put(std::make_unique<int>(5));
    queue.put(std::make_unique<int>(7));
    EXPECT_TRUE(eventually([&] { return got.load() == 12; }));
    queue.shutdown();
    worker.join();
}

TEST(BlockingQueue, ShutdownWakesWaitingProducerAndConsumer) {
    TBlockingQueue<int> full(1);
    ASSERT_TRUE(full.put(1));
    std::atomic<int> producer_result{-1};
    std::thread producer([&] { producer_result = full.put(2) ? 1 : 0; });

    TBlockingQueue<int> empty;
    std::atomic<int> consumer_result{-1};
    std::thread consumer([&] { consumer_result = empty.take().has_value() ? 1 : 0; });

    std::this_thread::sleep_for(50ms);
    full.shutdown();
    empty.shutdown();
    producer.join();
    consumer.join();
    EXPECT_EQ(producer_result.load(), 0); // refused, not queued
    EXPECT_EQ(consumer_result.load(), 0);

    // What was queued before the shutdown is still handed out, then nothing, without waiting.
    EXPECT_EQ(full.take().value(), 1);
    EXPECT_FALSE(full.take().has_value());
    EXPECT_FALSE(full.put(3));
}

// A batching worker's wait ends when the item that fills the queue arrives (from put or try_put)
// or at the shutdown, long before its time-out (an hour: a wait that is never woken hangs the test).
TEST(BlockingQueue, WaitFullEndsWhenTheQueueFillsOrShutsDown) {
    for (const bool by_try_put : {false, true}) {
        SCOPED_TRACE(by_try_put ? "try_put" : "put");
        TBlockingQueue<int> queue(3);
        std::atomic<bool> waiting{false};
        std::thread worker([&] {
            waiting = true;
            queue.wait_full(3600 * 1000);
        });
        ASSERT_TRUE(eventually([&] { return waiting.load(); }));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(by_try_put ? queue.try_put(i) : queue.put(i));
        worker.join();
        EXPECT_EQ(queue.count(), 3);
    }
    TBlockingQueue<int> idle;
    std::thread worker([&] { idle.wait_full(3600 * 1000); });
    std::this_thread::sleep_for(50ms);
    idle.shutdown();
    worker.join();
}

TEST(BlockingQueue, TakeForGivesUpAfterItsTimeOut) {
    TBlockingQueue<int> queue;
    EXPECT_FALSE(queue.take_for(20).has_value());
    queue.put(4);
    EXPECT_EQ(queue.take_for(20).value(), 4);
}

} // namespace
