#pragma once
// Waits in a thread without an event loop until `done` holds, at most `ms` (stretched by
// test_deadline); true when it held in time.

#include "tests/support/deadline.h"

#include <QDeadlineTimer>
#include <QThread>
#include <functional>

inline bool wait_until(const std::function<bool()>& done, int ms = 10000) {
    QDeadlineTimer deadline(test_deadline(ms));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}
