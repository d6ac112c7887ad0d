/*
 * Tracks, for each supervised row, when its last test telegram came and when it last raised a
 * supervision alarm, and hands the check timer the rows that are overdue.
 */
#include "service/core/alarms/checkevent_list.h"

namespace {

// Whole seconds from `from` to `to`, cut towards zero (a date-time that is not set counts as the
// zero date-time).
qint64 seconds_between(const QDateTime& from, const QDateTime& to) {
    const QDateTime start = from.isValid() ? from : TCheckEventList::zero_time();
    // Integer division cuts towards zero: 2999 ms count as 2 seconds.
    return start.msecsTo(to) / 1000;
}

} // namespace

QDateTime TCheckEventList::zero_time() {
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

void TCheckEventList::checkevent_add(TDataSource ds, int id, int checkinterval, int checkretrywait,
                                     const QDateTime& now) {
    std::lock_guard lock(CheckEventListLock);
    // LastAlarm starts at the zero date-time, so the retry wait never holds back the first
    // supervision alarm.
    list_.push_back({.DataSource = ds,
                     .ID = id,
                     .CheckInterval = checkinterval,
                     .LastCheck = now,
                     .CheckRetryWait = checkretrywait,
                     .LastAlarm = zero_time()});
}

bool TCheckEventList::checkevent_update(TDataSource ds, int id, const QDateTime& now) {
    std::lock_guard lock(CheckEventListLock);
    for (TCheckEventObject& e : list_) {
        if (e.DataSource == ds && e.ID == id) {
            e.LastCheck = now;
            return true;
        }
    }
    return false;
}

std::vector<TCheckEventObject> TCheckEventList::take_due(const QDateTime& now) {
    std::vector<TCheckEventObject> due;
    std::lock_guard lock(CheckEventListLock);
    for (TCheckEventObject& e : list_) {
        // Example: interval 300 s and LastCheck 12:00:00; at 12:05:00 the 300 seconds are not more
        // than 300, and at 12:05:01 the entry is due.
        if (seconds_between(e.LastCheck, now) > e.CheckInterval &&
            seconds_between(e.LastAlarm, now) > e.CheckRetryWait) {
            // The copy is taken before LastAlarm is set, so the caller sees the previous alarm
            // time, while the new one holds the entry back for CheckRetryWait seconds.
            due.push_back(e);
            e.LastAlarm = now;
        }
    }
    return due;
}

std::vector<TCheckEventObject> TCheckEventList::entries() const {
    std::lock_guard lock(CheckEventListLock);
    return list_;
}

void TCheckEventList::clear() {
    std::lock_guard lock(CheckEventListLock);
    list_.clear();
}
