/*
 * Keeps web-log entries as owned pointers behind one mutex, which each method holds for the rest
 * of its body.
 */
#include "service/core/weblog/weblog_list.h"

void TWebLogList::append(std::unique_ptr<TWebLogData> entry) {
    // A null entry is dropped without taking the lock.
    if (!entry)
        return;
    QMutexLocker lock(&mutex_);
    entries_.push_back(std::move(entry));
}

int TWebLogList::count() const {
    QMutexLocker lock(&mutex_);
    return static_cast<int>(entries_.size());
}

QList<TWebLogData> TWebLogList::snapshot() const {
    QList<TWebLogData> copy;
    QMutexLocker lock(&mutex_);
    copy.reserve(static_cast<qsizetype>(entries_.size()));
    for (const auto& entry : entries_)
        copy.append(*entry);
    return copy;
}

int TWebLogList::delete_older_than(const QDateTime& now, int hours) {
    // Widened to 64 bits so that a large hour count cannot overflow in the multiplication.
    const qint64 limit_secs = static_cast<qint64>(hours) * 3600;
    // Declared before the locker, so removed entries are destroyed after the lock has been
    // released.
    Entries removed;
    QMutexLocker lock(&mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Example: with hours 24, an entry made at 10:00 stays until now is after 10:00 the next
        // day; an equal time keeps it.
        if (now > (*it)->Time.addSecs(limit_secs)) {
            removed.push_back(std::move(*it));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    return static_cast<int>(removed.size());
}

void TWebLogList::clear() {
    // Swapping into a local declared before the locker frees the old entries outside the lock.
    Entries old;
    QMutexLocker lock(&mutex_);
    old.swap(entries_);
}
