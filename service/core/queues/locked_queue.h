#pragma once
// An owning FIFO hand-over queue with a lock of its own.
//
// Producers in any thread push (or enqueue); the main thread alone removes. Every single
// operation holds the lock; no lock is held while a consumer works on the peeked head, which
// stays valid until that consumer dequeues it, because nobody else removes items. The queue is
// unbounded: a push never waits for the consumer. Items still queued are freed with the queue.
// A queue may be given a wake-up (`set_wakeup`) that every enqueue notifies once the item is in.

#include "service/core/queues/queue_wakeup.h"

#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <deque>
#include <memory>
#include <utility>

template <class T> class TLockedQueue {
public:
    using value_type = T;

    TLockedQueue() = default;
    TLockedQueue(const TLockedQueue&) = delete;
    TLockedQueue& operator=(const TLockedQueue&) = delete;

    // Appends at the tail; the queue owns the item from now on. A null item is ignored.
    void enqueue(std::unique_ptr<T> item) {
        if (!item)
            return;
        {
            QMutexLocker lock(&mutex_);
            items_.push_back(std::move(item));
        }
        if (TQueueWakeup* wakeup = wakeup_.load(std::memory_order_acquire))
            wakeup->notify();
    }

    // The wake-up that every enqueue notifies (nullptr: none); it must outlive the queue's use.
    void set_wakeup(TQueueWakeup* wakeup) { wakeup_.store(wakeup, std::memory_order_release); }

    // Appends the item built by the producer: `queue.push({.Ffield = value, ...})`.
    void push(T&& item) { enqueue(std::make_unique<T>(std::move(item))); }

    int count() const {
        QMutexLocker lock(&mutex_);
        return static_cast<int>(items_.size());
    }

    bool isEmpty() const { return count() == 0; }

    // The head item without removing it, or nullptr when the queue is empty.
    T* peek() const {
        QMutexLocker lock(&mutex_);
        return items_.empty() ? nullptr : items_.front().get();
    }

    // Removes and frees the head item; false when the queue was empty.
    bool dequeue() { return take().get() != nullptr; }

    // Removes the head item and hands it over to the caller (nullptr when empty).
    std::unique_ptr<T> take() {
        std::unique_ptr<T> head;
        {
            QMutexLocker lock(&mutex_);
            if (items_.empty())
                return nullptr;
            head = std::move(items_.front());
            items_.pop_front();
        }
        return head; // freed outside the lock when the caller drops it
    }

    // Removes and hands over the first item, from the head on, for which `pred` holds (nullptr when
    // none does). `pred` runs under the lock and must not touch the queue.
    template <class Pred> std::unique_ptr<T> take_first_if(Pred&& pred) {
        std::unique_ptr<T> found;
        {
            QMutexLocker lock(&mutex_);
            for (auto it = items_.begin(); it != items_.end(); ++it) {
                if (pred(static_cast<const T&>(**it))) {
                    found = std::move(*it);
                    items_.erase(it);
                    break;
                }
            }
        }
        return found;
    }

    // Frees every queued item without processing it.
    void clear() {
        std::deque<std::unique_ptr<T>> old;
        {
            QMutexLocker lock(&mutex_);
            old.swap(items_);
        }
    }

private:
    mutable QMutex mutex_;
    std::deque<std::unique_ptr<T>> items_;
    std::atomic<TQueueWakeup*> wakeup_{nullptr};
};
