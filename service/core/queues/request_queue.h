#pragma once
// The queue of alarm-API requests: a TLockedQueue whose enqueue first hands each request to a
// hook (the spool writes it there, before it is queued) and then runs a wake-up (the send side
// takes it at once). Both are set once in the start, before any producer runs.

#include "service/core/queues/locked_queue.h"

#include <functional>

template <class T> class TRequestQueue : public TLockedQueue<T> {
public:
    void set_hooks(std::function<void(T&)> before, std::function<void()> after) {
        before_ = std::move(before);
        after_ = std::move(after);
    }

    void enqueue(std::unique_ptr<T> item) {
        if (!item)
            return;
        if (before_)
            before_(*item);
        TLockedQueue<T>::enqueue(std::move(item));
        if (after_)
            after_();
    }

    void push(T&& item) { enqueue(std::make_unique<T>(std::move(item))); }

private:
    std::function<void(T&)> before_;
    std::function<void()> after_;
};
