#pragma once
// Keeps a timer handler from running twice at once and from switching its timer off for good:
// the guard stops the timer when it is made and starts it again (a full interval from now) when
// it goes out of scope, whatever happened in between, unless `keep_stopped` says the service has
// been told to stop.

#include <QTimer>
#include <functional>
#include <utility>

class TTimerGuard {
public:
    explicit TTimerGuard(QTimer& timer, std::function<bool()> keep_stopped = {})
        : timer_(timer), keep_stopped_(std::move(keep_stopped)) {
        timer_.stop();
    }

    ~TTimerGuard() {
        bool stay_off = false;
        try {
            stay_off = keep_stopped_ && keep_stopped_();
        } catch (...) {
            stay_off = false;
        }
        if (!stay_off)
            timer_.start();
    }

    TTimerGuard(const TTimerGuard&) = delete;
    TTimerGuard& operator=(const TTimerGuard&) = delete;

private:
    QTimer& timer_;
    std::function<bool()> keep_stopped_;
};
