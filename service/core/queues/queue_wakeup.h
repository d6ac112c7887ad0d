#pragma once
// Wakes the consumer of hand-over queues when an item is queued, without waiting for its timer.
//
// A producer in any thread calls `notify()` after queuing; the first call after the consumer
// last looked posts one wake-up through the function set by `set_post` (a queued call into the
// consumer's thread), later calls add nothing until the consumer calls `clear()` at the start of
// its work. So a burst of items costs one wake-up, and an item queued while the consumer works is
// either seen by that work or wakes it again. Without a post function nothing is posted (the
// consumer's timer still takes the items).

#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <functional>
#include <utility>

class TQueueWakeup {
public:
    using Post = std::function<void()>;

    TQueueWakeup() = default;
    TQueueWakeup(const TQueueWakeup&) = delete;
    TQueueWakeup& operator=(const TQueueWakeup&) = delete;

    // The function that posts one wake-up to the consumer; any thread may call it.
    void set_post(Post post) {
        QMutexLocker lock(&mutex_);
        post_ = std::move(post);
    }

    void notify() {
        if (pending_.exchange(true, std::memory_order_acq_rel))
            return;
        QMutexLocker lock(&mutex_);
        if (post_)
            post_();
    }

    // The consumer takes the wake-up before it looks at the queues.
    void clear() { pending_.store(false, std::memory_order_release); }

    bool pending() const { return pending_.load(std::memory_order_acquire); }

private:
    std::atomic<bool> pending_{false};
    QMutex mutex_; // guards post_
    Post post_;
};
