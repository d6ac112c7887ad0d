#pragma once
// The bounded queue that feeds a worker thread with slow input or output (logging thread,
// action-list executor, reception logger): at most `capacity` items (10 by default). A producer
// waits without limit while the queue is full; the worker waits without limit while it is empty
// (or for a time-out of its choice).
//
// `shutdown()` wakes every waiter so that a stopping thread never hangs: after it, `put` refuses
// new items at once (returns false, the item is dropped), and `take` hands out what is still
// queued and then returns nothing instead of waiting.
//
// std::mutex and std::condition_variable rather than QMutex and QWaitCondition: a wait inside
// libQt6Core releases the mutex where ThreadSanitizer cannot see it, so it would take the hand-over
// of every item for a race.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

template <class T> class TBlockingQueue {
public:
    explicit TBlockingQueue(int capacity = 10) : capacity_(capacity < 1 ? 1 : capacity) {}
    TBlockingQueue(const TBlockingQueue&) = delete;
    TBlockingQueue& operator=(const TBlockingQueue&) = delete;
    ~TBlockingQueue() { shutdown(); }

    // Appends, waiting while the queue is full. False when the queue has been shut down.
    bool put(T item) {
        std::unique_lock lock(mutex_);
        not_full_.wait(lock, [this] { return shut_down_ || static_cast<int>(items_.size()) < capacity_; });
        if (shut_down_)
            return false;
        items_.push_back(std::move(item));
        notify_added();
        return true;
    }

    // Appends only when there is room right now; false when full or shut down.
    bool try_put(T item) {
        std::lock_guard lock(mutex_);
        if (shut_down_ || static_cast<int>(items_.size()) >= capacity_)
            return false;
        items_.push_back(std::move(item));
        notify_added();
        return true;
    }

    // Takes the head, waiting while the queue is empty. Nothing once shut down and drained.
    std::optional<T> take() { return take_waiting(-1); }

    // As `take`, but waits at most `timeout_ms` milliseconds; nothing when that passed.
    std::optional<T> take_for(int timeout_ms) { return take_waiting(timeout_ms < 0 ? 0 : timeout_ms); }

    // The head when there is one; never waits.
    std::optional<T> try_take() { return take_waiting(0); }

    // Waits until the queue is full or shut down, at most `timeout_ms` milliseconds. A worker
    // that writes in batches uses it to gather items without keeping producers waiting; the items
    // added meanwhile do not wake it, only the one that fills the queue.
    void wait_full(int timeout_ms) {
        std::unique_lock lock(mutex_);
        filled_.wait_for(lock, std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms),
                         [this] { return shut_down_ || static_cast<int>(items_.size()) >= capacity_; });
    }

    // Wakes every waiting producer and consumer; later puts are refused.
    void shutdown() {
        std::lock_guard lock(mutex_);
        shut_down_ = true;
        not_full_.notify_all();
        not_empty_.notify_all();
        filled_.notify_all();
    }

    bool is_shut_down() const {
        std::lock_guard lock(mutex_);
        return shut_down_;
    }

    int count() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(items_.size());
    }

    int capacity() const { return capacity_; }

    // Drops every queued item (a worker stopping without running them).
    void clear() {
        std::deque<T> old;
        std::unique_lock lock(mutex_);
        old.swap(items_);
        not_full_.notify_all();
        lock.unlock();
    }

private:
    // Under the lock, after an item was added.
    void notify_added() {
        not_empty_.notify_one();
        if (static_cast<int>(items_.size()) >= capacity_)
            filled_.notify_all();
    }

    std::optional<T> take_waiting(int timeout_ms) {
        std::unique_lock lock(mutex_);
        const auto ready = [this] { return shut_down_ || !items_.empty(); };
        if (timeout_ms < 0)
            not_empty_.wait(lock, ready);
        else
            not_empty_.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready);
        if (items_.empty())
            return std::nullopt;
        std::optional<T> head(std::move(items_.front()));
        items_.pop_front();
        not_full_.notify_one();
        return head;
    }

    const int capacity_;
    mutable std::mutex mutex_;
    std::condition_variable not_full_;
    std::condition_variable not_empty_;
    std::condition_variable filled_; // the queue became full (or was shut down): for wait_full
    std::deque<T> items_;
    bool shut_down_ = false;
};
