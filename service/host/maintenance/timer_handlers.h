#pragma once
// Bookkeeping of the service's timer handlers: each handler runs inside a Scope, so that the stop
// can wait until no handler is running before it empties the lists and queues. A handler that
// spins a nested event loop could otherwise still be inside its work when the stop, queued to
// the main thread, has already disabled the timers.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class TTimerHandlers {
public:
    class Scope {
    public:
        explicit Scope(TTimerHandlers& owner) : owner_(owner) { owner_.enter(); }
        ~Scope() { owner_.leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TTimerHandlers& owner_;
    };

    TTimerHandlers() = default;
    TTimerHandlers(const TTimerHandlers&) = delete;
    TTimerHandlers& operator=(const TTimerHandlers&) = delete;

    int running() const {
        std::lock_guard lock(mutex_);
        return running_;
    }

    // Waits until no handler runs; after every step of step_ms that ends with one still running
    // it calls on_step. There is no overall limit.
    void wait_idle(int step_ms, const std::function<void()>& on_step) const {
        std::unique_lock lock(mutex_);
        while (!idle_.wait_for(lock, std::chrono::milliseconds(step_ms), [this] { return running_ == 0; })) {
            lock.unlock();
            if (on_step)
                on_step();
            lock.lock();
        }
    }

private:
    void enter() {
        std::lock_guard lock(mutex_);
        ++running_;
    }
    void leave() {
        std::lock_guard lock(mutex_);
        if (--running_ == 0)
            idle_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable idle_;
    int running_ = 0;
};
