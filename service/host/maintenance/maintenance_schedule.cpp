/*
 * Decides whether a periodic task is due, and gives the zero date-time used as its "never run"
 * stamp.
 */
#include "service/host/maintenance/maintenance_schedule.h"

bool maintenance_due(const QDateTime& last, qint64 period_seconds, const QDateTime& now) {
    if (!last.isValid())
        return true;
    // Equality counts as due: last 10:00:00 plus 3600 seconds equals now 11:00:00, so it returns
    // true.
    return last.addSecs(period_seconds) <= now;
}

QDateTime maintenance_zero_time() {
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}
