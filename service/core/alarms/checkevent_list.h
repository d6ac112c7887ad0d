#pragma once
// The test-alarm supervision's memory: one entry per supervised test row (a `pocsag`, `zvei` or
// `httptrigger` row with a check interval), with the time of its last test telegram and of its
// last supervision alarm. Appended at start, refreshed by the searches (any thread), read by the
// check timer; one lock, CheckEventListLock, guards every access. It takes no other lock while
// it holds its own.

#include "common/constants/data_source.h"

#include <QDateTime>
#include <mutex>
#include <vector>

struct TCheckEventObject {
    TDataSource DataSource = dsUnknown;
    int ID = 0;
    int CheckInterval = 0;  // seconds
    QDateTime LastCheck;    // the last test telegram (the entry's creation at first)
    int CheckRetryWait = 0; // seconds
    QDateTime LastAlarm;    // the last supervision alarm (the zero date-time at first)
};

class TCheckEventList {
public:
    // The zero date-time (30 Dec 1899): no supervision alarm yet.
    static QDateTime zero_time();

    // Appends an entry whose last test telegram is `now`.
    void checkevent_add(TDataSource ds, int id, int checkinterval, int checkretrywait, const QDateTime& now);
    // Sets LastCheck of the first entry of that source and ID to now; false when there is none.
    bool checkevent_update(TDataSource ds, int id, const QDateTime& now);
    // The entries whose interval and retry wait have both passed (whole seconds, strictly more),
    // as they were; their LastAlarm is set to `now` in the list.
    std::vector<TCheckEventObject> take_due(const QDateTime& now);

    std::vector<TCheckEventObject> entries() const;
    void clear();

private:
    mutable std::mutex CheckEventListLock;
    std::vector<TCheckEventObject> list_;
};
