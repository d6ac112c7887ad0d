/*
 * The lambdas are DirectConnection on finished, so they run in the ending thread; the release on
 * the thread's address pairs with bv_thread_waited's acquire on that same address.
 */
#include "common/platform/thread_end.h"

#include "common/platform/tsan_annotations.h"

#include <QThread>

void bv_mark_thread_end(QThread& thread) {
#ifdef BV_TSAN_BUILD
    QThread* t = &thread;
    QObject::connect(
        t, &QThread::finished, t, [t] { bv_happens_before(t); }, Qt::DirectConnection);
#else
    (void)thread;
#endif
}

void bv_delete_at_thread_end(QThread& thread, QObject* object) {
    QThread* t = &thread;
    QObject::connect(
        t, &QThread::finished, object,
        [t, object] {
            // The deletion comes before the mark, so the waiter sees it as done.
            delete object;
            bv_happens_before(t);
        },
        Qt::DirectConnection);
}

void bv_thread_waited(const QThread& thread) {
    bv_happens_after(&thread);
}
