#pragma once
// A timer of the service whose handler runs guarded: counted among the running handlers (the stop
// waits for them), the timer off while the handler runs and on again a full interval after it,
// whatever happened (TTimerGuard), and no work run and no re-arming once the pipeline has closed.
//
// A timer that is only needed while there is work (`set_needed`) is not re-armed after a pass that
// leaves none, so an idle service does not wake for it; `arm()` starts it again when work comes.
// Main thread only, like every timer of the service.

#include "service/host/maintenance/timer_handlers.h"

#include <QTimer>
#include <functional>
#include <utility>

class TGuardedTimer : public QTimer {
public:
    // open: whether the pipeline runs.
    TGuardedTimer(TTimerHandlers& handlers, std::function<bool()> open);

    // Gives the interval and starts the timer; before this `arm()` starts nothing.
    void enable(int interval_ms);
    // The timer runs on after a pass only while this holds (unset: always).
    void set_needed(std::function<bool()> needed) { needed_ = std::move(needed); }
    // Starts the timer (a full interval from now) when it is enabled, off, the pipeline runs and
    // it is needed.
    void arm();

    // One pass of the handler: work runs unless the pipeline has closed.
    void run(const std::function<void()>& work);

private:
    bool wanted() const { return enabled_ && open_() && (!needed_ || needed_()); }

    TTimerHandlers& handlers_;
    std::function<bool()> open_;
    std::function<bool()> needed_;
    bool enabled_ = false;
};
