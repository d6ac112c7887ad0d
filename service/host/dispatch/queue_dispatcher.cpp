/*
 * Runs one dispatcher tick. Each round visits every branch in TQueueBranchTypes order and hands
 * queue heads, and the due items of delayed lists, to their steps. Rounds repeat while the last
 * round took something, more work is left and the time budget allows. A failing step leaves its
 * item in place and records the branch name in TickState::failed, which skips every branch with
 * that name for the rest of the tick. Failure counts are stored in the branch, so they carry over
 * between ticks until the item succeeds or is dropped after max_attempts. Wake-up ticks leave
 * failed items to the timer's ticks.
 */
#include "service/host/dispatch/queue_dispatcher.h"

#include <cstring>
#include <exception>
#include <type_traits>

namespace {

// Trace lines of the branches, formatted only when they are written.
QString trace(const TWebSocketQueueObject& o) {
    // run_queue and run_list choose the trace overload by item type. A type without an overload
    // logs nothing.
    return QStringLiteral("queue WebSocket [%1]").arg(o.Fdata);
}

QString trace(const TIOW_In_QueueObject& o) {
    return QStringLiteral("queue IOW-IN [%1][%2.%3]")
        .arg(o.Fserialnumber, QString::number(o.Fport), QString::number(o.Fdevice));
}

QString trace(const TIOW_Out_QueueObject& o) {
    return QStringLiteral("queue IOW-OUT [%1][%2]").arg(o.Falarmfrom, QString::number(o.Falarmfromid));
}

QString trace(const TIOW_In_OnDelay_QueueObject& o) {
    return QStringLiteral("queue IOW-In-OnDelay [%1][%2]").arg(o.Falarmfrom, QString::number(o.Falarmfromid));
}

QString trace(const TACTIONLIST_QueueObject& o) {
    return QStringLiteral("queue ACTIONLIST [%1][%2][%3]")
        .arg(o.Falarmfrom, QString::number(o.Falarmfromid), o.Ftext);
}

QString trace(const TZVEI_QueueObject& o) {
    return QStringLiteral("queue ZVEI [%1][%2]").arg(o.Fzvei, o.Fsirene);
}

QString trace(const TPOCSAG_QueueObject& o) {
    return QStringLiteral("queue POCSAG [%1][%2][%3]").arg(o.Fric, o.Fsub, o.Ftext);
}

QString trace(const TFMS_QueueObject& o) {
    return QStringLiteral("queue FMS kennung:[%1] issi:[%2] status:[%3] text:[%4] richtung:[%5]")
        .arg(o.Fkennung, o.Fissi, o.Fstatus, o.Ftext, o.Frichtung);
}

QString trace(const TSDS_QueueObject& o) {
    return QStringLiteral("queue SDS [%1][%2][%3][%4][%5][%6]")
        .arg(o.Fservice, o.Fcalling_identity, o.Fcalling_identity_type, o.Fcalled_identity,
             o.Fcalled_identity_type, o.Ftext);
}

QString trace(const TMQTT_QueueObject& o) {
    return QStringLiteral("queue MQTT [%1][%2]").arg(o.Ftopic, o.Ftext);
}

QString trace(const TZVEI_API_QueueObject& o) {
    return QStringLiteral("queue ZVEI_API [%1]").arg(o.Fzveiid);
}

QString trace(const TPOCSAG_API_QueueObject& o) {
    return QStringLiteral("queue POCSAG_API [%1][%2][%3][%4]")
        .arg(QString::number(o.Fricid), o.Fric, o.Fsub, o.Ftext);
}

QString trace(const TSDS_API_QueueObject& o) {
    return QStringLiteral("queue SDS_API [%1][%2][%3][%4][%5][%6][%7][%8][%9]")
        .arg(QString::number(o.Fsdsid), o.Fservice, o.Fcalling_identity, o.Fcalling_identity_type,
             o.Fcalled_identity, o.Fcalled_identity_type, o.Ftext, QString::number(o.Ftyp), o.Fstatus);
}

QString trace(const TMQTT_API_QueueObject& o) {
    return QStringLiteral("queue MQTT_API [%1][%2]").arg(o.Ftopic, o.Ftext);
}

QString trace(const TIPC_QueueObject& o) {
    return QStringLiteral("queue IPC [%1]").arg(o.Fdata);
}

// The exception text is read as UTF-8.
QString exception_message(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

const QString kStepFailed = QStringLiteral("step failed");
const QString kUnknownException = QStringLiteral("unknown exception");

} // namespace

void TQueueDispatcher::log(const QString& line) const {
    if (log_)
        log_(line);
}

// Counts one more failed attempt and logs its reason. It returns true, telling the caller to drop
// the item, only once the count reaches max_attempts, and it logs the drop line at that point.
bool TQueueDispatcher::note_failure(const char* name, int& failures, const QString& message) {
    ++failures;
    log(QStringLiteral("!!! tmr_queueTimer %1 [%2]").arg(QLatin1String(name), message));
    if (failures < max_attempts)
        return false;
    log(QStringLiteral("!!! tmr_queueTimer %1 item dropped after %2 failed attempts")
            .arg(QLatin1String(name))
            .arg(failures));
    return true;
}

// Compares by content rather than by pointer, so two branches that carry the same name text share
// one guard.
bool TQueueDispatcher::TickState::has_failed(const char* name) const {
    for (const char* f : failed)
        if (std::strcmp(f, name) == 0)
            return true;
    return false;
}

// The container type chooses the handling at compile time: locked lists are walked for due items,
// and other queues work on their head.
template <class T> bool TQueueDispatcher::run_branch(const char* name, TickState& t) {
    Branch<T>& b = std::get<Branch<T>>(branches_);
    if constexpr (std::is_same_v<typename Branch<T>::Container, TLockedList<T>>)
        return run_list(b, name, t);
    else
        return run_queue(b, name, t);
}

template <class T> bool TQueueDispatcher::run_queue(Branch<T>& b, const char* name, TickState& t) {
    if constexpr (std::is_same_v<T, TIPC_QueueObject>) {
        // Later rounds of the same tick skip IPC without failing it, so at most one line is
        // handled per tick.
        if (t.round > 0)
            return true; // one IPC line per tick
    }
    T* head = b.queue->peek();
    if (!head)
        return true;

    if constexpr (std::is_same_v<T, TPROXY_QueueObject>) {
        // Proxy items from any other data source are dequeued unprocessed, even before a step
        // exists, and count as taken.
        if (head->FDataSource != dsZVEI && head->FDataSource != dsPOCSAG && head->FDataSource != dsFMS) {
            b.queue->dequeue();
            t.took = true;
            return true;
        }
    }
    // Returning true keeps the branch out of TickState::failed, so later branches still run.
    if (!b.step)
        return true; // no step yet: the item waits

    // The count of attempts is tied to the head's address. When a different item is at the head,
    // counting starts again from zero.
    if (b.failing != head) { // a new head item: its own count of attempts
        b.failing = head;
        b.failures = 0;
    } else if (b.failures > 0 && t.kind == TTickKind::wakeup) {
        return true; // a failed head is tried again by the timer's tick
    }

    QString message;
    try {
        // IPC lines are always logged; other types only above debug level 0.
        if constexpr (std::is_same_v<T, TIPC_QueueObject>)
            log(trace(*head));
        else if constexpr (requires { trace(*head); }) { // the proxy branch has no trace line
            if (debuglevel() > 0)
                log(trace(*head));
        }
        // The step gets the item whole; what it queues of the item carries the item's journal row.
        if (b.step(*head)) {
            b.failing = nullptr;
            b.failures = 0;
            // The item is dequeued only after its step succeeds, so a step that returns false or
            // throws leaves it at the head for the next attempt.
            b.queue->dequeue();
            t.took = true;
            return true;
        }
        message = kStepFailed;
    } catch (const std::exception& e) {
        message = exception_message(e);
    } catch (...) {
        message = kUnknownException;
    }

    // Returns false even when the item was dropped, so the branch's name stays failed for the rest
    // of this tick.
    if (note_failure(name, b.failures, message)) {
        b.failing = nullptr;
        b.failures = 0;
        b.queue->dequeue();
    }
    return false;
}

// Walks from the last index down, so remove(i) never shifts an index still to be visited. Failures
// are counted per item address in item_failures. Any recorded failure makes a wake-up tick skip
// the whole list.
template <class T> bool TQueueDispatcher::run_list(Branch<T>& b, const char* name, TickState& t) {
    if (!b.step)
        return true;
    if (t.kind == TTickKind::wakeup && !b.item_failures.empty())
        return true; // a failed item is due again at the timer's tick
    // now_ replaces the clock when set; otherwise the local current time is used.
    const QDateTime now = now_ ? now_() : QDateTime::currentDateTime();
    for (int i = b.queue->count() - 1; i >= 0; --i) {
        T* item = b.queue->item(i);
        if (!item || !item->is_due(now))
            continue;
        QString message;
        try {
            if (debuglevel() > 0)
                log(trace(*item));
            if (b.step(*item)) {
                b.item_failures.erase(item);
                b.queue->remove(i);
                t.took = true;
                continue;
            }
            message = kStepFailed;
        } catch (const std::exception& e) {
            message = exception_message(e);
        } catch (...) {
            message = kUnknownException;
        }
        // A failure that reaches max_attempts removes the item and its count. Either way, the walk
        // stops at the failure.
        if (note_failure(name, b.item_failures[item], message)) {
            b.item_failures.erase(item);
            b.queue->remove(i);
        }
        return false; // the guard ends the walk; the rest is due again next tick
    }
    // All due items were handled, or none was due.
    return true;
}

// Work a further round could take now: a queue with a step, items and a head that has not failed.
// The delayed list's due items are all taken in each round, the IPC lines one per tick.
template <class T> bool TQueueDispatcher::has_work(const TickState& t) const {
    const Branch<T>& b = std::get<Branch<T>>(branches_);
    if constexpr (std::is_same_v<typename Branch<T>::Container, TLockedList<T>> ||
                  std::is_same_v<T, TIPC_QueueObject>) {
        return false;
    } else {
        // A branch that failed this tick, or whose head already failed, offers no further work
        // until the next tick.
        if (!b.step || t.has_failed(THandover<T>::branch_name))
            return false;
        const T* head = b.queue->peek();
        return head && !(head == b.failing && b.failures > 0);
    }
}

// Counts every item, including failed items and list items not yet due.
bool TQueueDispatcher::holds_items() const {
    bool any = false;
    for_each_type(TQueueBranchTypes{},
                  [&]<class T>() { any = any || std::get<Branch<T>>(branches_).queue->count() > 0; });
    return any;
}

void TQueueDispatcher::run_round(TickState& t) {
    // took is reset for each round, but failed carries across rounds, so a branch that failed once
    // sits out the rest of the tick.
    t.took = false;
    for_each_type(TQueueBranchTypes{}, [&]<class T>() {
        const char* name = THandover<T>::branch_name;
        if (t.has_failed(name))
            return; // shares the guard of a branch that failed
        if (!run_branch<T>(name, t))
            t.failed.push_back(name);
    });
}

// The budget is checked only after a round that took something, so every tick runs at least one
// round. For example, a round that takes an item while another head waits, after the budget has
// passed, returns true so the next tick follows at once. Any exception outside a step is logged,
// with the logging itself guarded, so tick never throws and then returns false.
bool TQueueDispatcher::tick(TTickKind kind) {
    try {
        const auto started = std::chrono::steady_clock::now();
        TickState t;
        t.kind = kind;
        const auto work_left = [&] {
            bool any = false;
            for_each_type(TQueueBranchTypes{}, [&]<class T>() { any = any || has_work<T>(t); });
            return any;
        };
        for (;; ++t.round) {
            run_round(t);
            // Stops with false when the round took nothing or no branch has work left.
            if (!t.took || !work_left())
                return false;
            if (std::chrono::steady_clock::now() - started >= budget_)
                return true;
        }
    } catch (const std::exception& e) {
        try {
            log(QStringLiteral("!!! tmr_queueTimer [%1]").arg(exception_message(e)));
        } catch (...) {
        }
    } catch (...) {
        try {
            log(QStringLiteral("!!! tmr_queueTimer [%1]").arg(kUnknownException));
        } catch (...) {
        }
    }
    return false;
}
