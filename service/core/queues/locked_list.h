#pragma once
// An owning list with a lock of its own, walked by index: the delayed IO-Warrior items.
//
// Appends may come from any thread; only the main thread deletes, so an item returned by
// `item(i)` stays valid until that thread deletes it. Appends never shift the indices of the
// items already in the list, which lets the dispatcher walk it from the last index to the first.

#include <QMutex>
#include <QMutexLocker>
#include <memory>
#include <utility>
#include <vector>

template <class T> class TLockedList {
public:
    using value_type = T;

    TLockedList() = default;
    TLockedList(const TLockedList&) = delete;
    TLockedList& operator=(const TLockedList&) = delete;

    void append(std::unique_ptr<T> item) {
        if (!item)
            return;
        QMutexLocker lock(&mutex_);
        items_.push_back(std::move(item));
    }

    // Appends the item built by the producer: `list.push({.Ffield = value, ...})`.
    void push(T&& item) { append(std::make_unique<T>(std::move(item))); }

    int count() const {
        QMutexLocker lock(&mutex_);
        return static_cast<int>(items_.size());
    }

    // The item at `index`, or nullptr when the index is out of range.
    T* item(int index) const {
        QMutexLocker lock(&mutex_);
        if (index < 0 || index >= static_cast<int>(items_.size()))
            return nullptr;
        return items_[static_cast<size_t>(index)].get();
    }

    // Deletes and frees the item at `index`; false when the index is out of range.
    bool remove(int index) {
        std::unique_ptr<T> gone;
        {
            QMutexLocker lock(&mutex_);
            if (index < 0 || index >= static_cast<int>(items_.size()))
                return false;
            gone = std::move(items_[static_cast<size_t>(index)]);
            items_.erase(items_.begin() + index);
        }
        return true;
    }

    void clear() {
        std::vector<std::unique_ptr<T>> old;
        {
            QMutexLocker lock(&mutex_);
            old.swap(items_);
        }
    }

private:
    mutable QMutex mutex_;
    std::vector<std::unique_ptr<T>> items_;
};
