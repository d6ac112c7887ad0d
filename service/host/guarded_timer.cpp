/*
 * Runs each timer pass counted among the running handlers and under a TTimerGuard told to leave
 * the timer off once it is no longer wanted; the work runs only while the pipeline is open.
 */
#include "service/host/guarded_timer.h"

#include "common/platform/timer_guard.h"

#include <utility>

TGuardedTimer::TGuardedTimer(TTimerHandlers& handlers, std::function<bool()> open)
    : handlers_(handlers), open_(std::move(open)) {
    setSingleShot(false);
}

void TGuardedTimer::enable(int interval_ms) {
    enabled_ = true;
    start(interval_ms);
}

void TGuardedTimer::arm() {
    if (!isActive() && wanted())
        start();
}

void TGuardedTimer::run(const std::function<void()>& work) {
    TTimerHandlers::Scope running(handlers_);
    TTimerGuard guard(*this, [this] { return !wanted(); });
    if (open_())
        work();
}
