#pragma once
// The list of web-log entries with its built-in lock. It owns its entries: whoever removes one
// frees it. Every access holds the lock: appends from any thread, the status page's reads, the
// maintenance clean-up and the freeing at stop.

#include "service/core/weblog/weblog_data.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <memory>
#include <vector>

class TWebLogList {
public:
    using Entries = std::vector<std::unique_ptr<TWebLogData>>;

    TWebLogList() = default;
    TWebLogList(const TWebLogList&) = delete;
    TWebLogList& operator=(const TWebLogList&) = delete;

    void append(std::unique_ptr<TWebLogData> entry);
    int count() const;

    // Copies of all entries, oldest first, taken under the lock.
    QList<TWebLogData> snapshot() const;

    // Runs `reader` on the entries (oldest first) while the list is locked; the reader must not
    // touch the list itself.
    template <class Reader> void read_locked(Reader&& reader) const {
        QMutexLocker lock(&mutex_);
        const Entries& entries = entries_;
        reader(entries);
    }

    // Removes and frees every entry that is older than `hours` hours at `now` (an entry stays
    // while `now` is not after its time plus the limit). Returns how many were removed.
    int delete_older_than(const QDateTime& now, int hours);

    // Frees every entry.
    void clear();

private:
    mutable QMutex mutex_;
    Entries entries_;
};
