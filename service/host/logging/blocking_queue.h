#pragma once
// A bounded FIFO between threads: a producer waits while it is full, a consumer can wait for
// an item with a time-out. Once closed, pushes are refused and waiting producers are released.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

template <typename T> class TBlockingQueue {
public:
    explicit TBlockingQueue(std::size_t capacity) : capacity_(capacity) {}

    // Waits while the queue is full; false (item dropped) when the queue is or gets closed.
    bool push(T item) {
        std::unique_lock lock(mutex_);
        not_full_.wait(lock, [this] { return closed_ || items_.size() < capacity_; });
        if (closed_)
            return false;
        items_.push_back(std::move(item));
        not_empty_.notify_one();
        return true;
    }

    // Pushes only when there is room at once; never waits.
    bool try_push(T item) {
        std::lock_guard lock(mutex_);
        if (closed_ || items_.size() >= capacity_)
            return false;
        items_.push_back(std::move(item));
        not_empty_.notify_one();
        return true;
    }

    // Takes the first item, waiting up to timeout for one.
    std::optional<T> pop(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        if (!not_empty_.wait_for(lock, timeout, [this] { return !items_.empty(); }))
            return std::nullopt;
        return take(lock);
    }

    // Takes the first item when there is one; never waits.
    std::optional<T> try_pop() {
        std::unique_lock lock(mutex_);
        if (items_.empty())
            return std::nullopt;
        return take(lock);
    }

    // Waits until the queue is full or closed, at most timeout.
    void wait_full(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        not_empty_.wait_for(lock, timeout, [this] { return closed_ || items_.size() >= capacity_; });
    }

    // Refuses further pushes and releases waiting producers; queued items stay to be taken.
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        not_full_.notify_all();
        not_empty_.notify_all();
    }

    bool closed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

private:
    T take(std::unique_lock<std::mutex>&) {
        T item = std::move(items_.front());
        items_.pop_front();
        not_full_.notify_one();
        return item;
    }

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable not_full_;
    std::condition_variable not_empty_;
    std::deque<T> items_;
    bool closed_ = false;
};
