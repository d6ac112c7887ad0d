/*
 * Implements the tick rules of TUpgradeSchedule and the scaling of fixed waits to the configured
 * hour length.
 */
#include "updater/upgrade_schedule.h"

#include <QString>

#include <algorithm>

TUpdateTiming TUpdateTiming::from_environment() {
    TUpdateTiming t;
    bool ok = false;
    const qint64 ms = qEnvironmentVariable("BVWINS_UPDATE_HOUR_MS").toLongLong(&ok);
    // A non-numeric or non-positive value keeps the real hour.
    if (ok && ms > 0)
        t.hour_ms = ms;
    return t;
}

qint64 TUpdateTiming::scaled(qint64 real_ms) const {
    // real_ms * hour_ms / 3600000 without overflow for any wait of the cycle.
    const qint64 whole = real_ms / kRealHourMs * hour_ms;
    const qint64 part = real_ms % kRealHourMs * hour_ms / kRealHourMs;
    return std::max<qint64>(1, whole + part);
}

bool TUpgradeSchedule::start(qint64 now, int hours) {
    last_update_time_ = now;
    interval_ms_ = timing_.interval_ms(hours);
    enabled_ = interval_ms_ > 0;
    next_tick_ = now + interval_ms_;
    return enabled_;
}

qint64 TUpgradeSchedule::wait_ms(qint64 now, qint64 max_wait_ms) const {
    return std::clamp<qint64>(next_tick_ - now, 0, max_wait_ms);
}

bool TUpgradeSchedule::tick(qint64 now, bool aktiv) {
    if (!enabled_ || now < next_tick_)
        return false;
    // The next tick is set before the checks, so a tick skipped for aktiv or the guard still
    // re-arms the timer.
    next_tick_ = now + interval_ms_;
    if (!aktiv || now < last_update_time_ + timing_.guard_ms())
        return false;
    enabled_ = false;
    return true;
}

void TUpgradeSchedule::cycle_done(qint64 now, bool completed) {
    if (completed)
        last_update_time_ = now;
    if (interval_ms_ > 0) {
        enabled_ = true;
        next_tick_ = now + interval_ms_;
    }
}
