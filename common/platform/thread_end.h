#pragma once
// The end of a QThread as ThreadSanitizer should see it. QThread::wait() learns of the end inside
// libQt6Core, which is not built with ThreadSanitizer, so without these marks everything the
// thread did would look unordered against what the waiter does after the wait. Outside a
// ThreadSanitizer build the marks are nothing.

class QObject;
class QThread;

// Marks the end of every run of `thread` (its finished signal, emitted in the thread).
void bv_mark_thread_end(QThread& thread);
// Deletes `object`, which lives in `thread`, as the thread ends (at its finished signal, in the
// thread), then marks the end.
void bv_delete_at_thread_end(QThread& thread, QObject* object);
// Call after thread.wait() has returned: the marked end comes before what follows.
void bv_thread_waited(const QThread& thread);
