#pragma once
// The bounded queue that feeds a worker thread with slow input or output (logging thread,
// action-list executor, reception logger): at most `capacity` items (10 by default). A producer
// waits without limit while the queue is full; the worker waits without limit while it is empty
// (or for a time-out of its choice).
//
// `shutdown()` wakes every waiter so that a stopping thread never hangs: after it, `put` refuses
// new items at once (returns false, the item is dropped), and `take` hands out what is still
// queued and then returns nothing instead of waiting.

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>
#include <deque>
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
        QMutexLocker lock(&mutex_);
        while (!shut_down_ && static_cast<int>(items_.size()) >= capacity_)
            not_full_.wait(&mutex_);
        if (shut_down_)
            return false;
        items_.push_back(std::move(item));
        not_empty_.wakeOne();
        grown_.wakeAll();
        return true;
    }

    // Appends only when there is room right now; false when full or shut down.
    bool try_put(T item) {
        QMutexLocker lock(&mutex_);
        if (shut_down_ || static_cast<int>(items_.size()) >= capacity_)
            return false;
        items_.push_back(std::move(item));
        not_empty_.wakeOne();
        grown_.wakeAll();
        return true;
    }

    // Takes the head, waiting while the queue is empty. Nothing once shut down and drained.
    std::optional<T> take() { return take_waiting(-1); }

    // As `take`, but waits at most `timeout_ms` milliseconds; nothing when that passed.
    std::optional<T> take_for(int timeout_ms) { return take_waiting(timeout_ms < 0 ? 0 : timeout_ms); }

    // The head when there is one; never waits.
    std::optional<T> try_take() { return take_waiting(0); }

    // Waits until the queue is full or shut down, at most `timeout_ms` milliseconds. A worker
    // that writes in batches uses it to gather items without keeping producers waiting.
    void wait_full(int timeout_ms) {
        QMutexLocker lock(&mutex_);
        QDeadlineTimer deadline(timeout_ms < 0 ? 0 : timeout_ms);
        while (!shut_down_ && static_cast<int>(items_.size()) < capacity_)
            if (!grown_.wait(&mutex_, deadline))
                break;
    }

    // Wakes every waiting producer and consumer; later puts are refused.
    void shutdown() {
        QMutexLocker lock(&mutex_);
        shut_down_ = true;
        not_full_.wakeAll();
        not_empty_.wakeAll();
        grown_.wakeAll();
    }

    bool is_shut_down() const {
        QMutexLocker lock(&mutex_);
        return shut_down_;
    }

    int count() const {
        QMutexLocker lock(&mutex_);
        return static_cast<int>(items_.size());
    }

    int capacity() const { return capacity_; }

    // Drops every queued item (a worker stopping without running them).
    void clear() {
        std::deque<T> old;
        QMutexLocker lock(&mutex_);
        old.swap(items_);
        not_full_.wakeAll();
        lock.unlock();
    }

private:
    std::optional<T> take_waiting(int timeout_ms) {
        QMutexLocker lock(&mutex_);
        if (timeout_ms < 0) {
            while (!shut_down_ && items_.empty())
                not_empty_.wait(&mutex_);
        } else {
            QDeadlineTimer deadline(timeout_ms);
            while (!shut_down_ && items_.empty())
                if (!not_empty_.wait(&mutex_, deadline))
                    break;
        }
        if (items_.empty())
            return std::nullopt;
        std::optional<T> head(std::move(items_.front()));
        items_.pop_front();
        not_full_.wakeOne();
        return head;
    }

    const int capacity_;
    mutable QMutex mutex_;
    QWaitCondition not_full_;
    QWaitCondition not_empty_;
    QWaitCondition grown_; // an item was added (or the queue shut down): for wait_full
    std::deque<T> items_;
    bool shut_down_ = false;
};
