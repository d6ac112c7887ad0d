#pragma once
// Runs fn in the thread of target and waits until it has run (Qt::BlockingQueuedConnection),
// with the order of the hand-over stated for ThreadSanitizer: what the caller did before comes
// before fn, and fn comes before what the caller does after. Never call it from target's own
// thread.

#include "common/platform/tsan_annotations.h"

#include <QObject>
#include <utility>

template <class F> void bv_invoke_blocking(QObject* target, F fn) {
    const char done = 0;
    QMetaObject::invokeMethod(target, bv_handed_over(std::move(fn), &done), Qt::BlockingQueuedConnection);
    bv_happens_after(&done);
}
