#pragma once
// When the updater's timer ticks and when a tick runs an update cycle. Times are milliseconds on
// a monotonic clock that the caller supplies, so the rules can be checked with a clock that only
// moves when told. Every interval is held in 64 bits: an interval of several hundred hours is
// longer than a 32-bit millisecond timer can count.

#include <QtGlobal>

inline constexpr qint64 kRealHourMs = 3600000;

// The length of one hour. Tests shorten it through BVWINS_UPDATE_HOUR_MS; the guard between two
// cycles and the fixed waits of the alarm-service cycle shrink with it.
struct TUpdateTiming {
    qint64 hour_ms = kRealHourMs;

    // BVWINS_UPDATE_HOUR_MS when it is set to a positive number, else the real hour.
    static TUpdateTiming from_environment();

    // The timer interval of [update] intervall; 0 for fewer than 1 hour (no cycle runs then).
    qint64 interval_ms(int hours) const { return hours < 1 ? 0 : qint64(hours) * hour_ms; }
    // A fixed wait given in real milliseconds, scaled to the length of the hour (at least 1 ms).
    qint64 scaled(qint64 real_ms) const;
    // No cycle starts within this time after the start or the end of the last cycle (60 s).
    qint64 guard_ms() const { return scaled(60000); }
};

class TUpgradeSchedule {
public:
    explicit TUpgradeSchedule(TUpdateTiming timing = {}) : timing_(timing) {}

    // The service's start at now: the guard counts from here; the timer runs every interval of
    // hours from now on, also when the updates are off. False when the interval is below one hour:
    // the timer stays off.
    bool start(qint64 now, int hours);

    bool timer_enabled() const { return enabled_; }
    qint64 interval_ms() const { return interval_ms_; }
    qint64 next_tick() const { return next_tick_; }
    qint64 last_update_time() const { return last_update_time_; }
    // How long a timer armed at now waits (at most max_wait_ms, so that a long interval is waited
    // for in pieces); 0 when the tick is due.
    qint64 wait_ms(qint64 now, qint64 max_wait_ms) const;

    // The timer fired at now (the tick is due): true when the tick runs a cycle, which holds the
    // timer off until cycle_done. A tick that runs none leaves the timer on for the next interval.
    bool tick(qint64 now, bool aktiv);
    // The cycle ended at now; completed: it ran to its end (the guard then counts from now). The
    // timer runs again from now.
    void cycle_done(qint64 now, bool completed);

private:
    TUpdateTiming timing_;
    qint64 interval_ms_ = 0;
    qint64 next_tick_ = 0;
    qint64 last_update_time_ = 0;
    bool enabled_ = false;
};
