#pragma once

#include <functional>

// The pace of the dispatcher's ticks in the main thread: none before the timers start, never two
// at once (a step's own event loop may wake the dispatcher while a tick runs), and the next at once
// while work is left or a wake-up came during the tick.
class TDispatchPacing {
public:
    void start() { started_ = true; }
    bool started() const { return started_; }

    // Runs tick unless one is under way (then only notes the wake-up); true when the next tick
    // should follow at once.
    bool run(const std::function<bool()>& tick) {
        if (busy_) {
            rewake_ = true;
            return false;
        }
        busy_ = true;
        rewake_ = false;
        // A tick that throws must not leave the dispatcher marked busy for good.
        struct TDone {
            bool& busy;
            ~TDone() { busy = false; }
        } done{busy_};
        const bool work_left = tick();
        return work_left || rewake_;
    }

private:
    bool started_ = false;
    bool busy_ = false;
    bool rewake_ = false;
};
