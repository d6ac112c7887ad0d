#pragma once
// A list of records with a lock of its own: every user locks it, works on it and unlocks it
// (`locked`). The recordings' lists are made of it.

#include <QMutex>
#include <QMutexLocker>
#include <functional>
#include <vector>

template <class T> class TGuardedList {
public:
    void add(T entry) {
        QMutexLocker hold(&lock_);
        entries_.push_back(std::move(entry));
    }
    // Runs fn on the entries under the list's lock.
    void locked(const std::function<void(std::vector<T>&)>& fn) {
        QMutexLocker hold(&lock_);
        fn(entries_);
    }
    std::vector<T> snapshot() const {
        QMutexLocker hold(&lock_);
        return entries_;
    }
    int size() const {
        QMutexLocker hold(&lock_);
        return static_cast<int>(entries_.size());
    }
    void clear() {
        QMutexLocker hold(&lock_);
        entries_.clear();
    }

private:
    mutable QMutex lock_;
    std::vector<T> entries_;
};
