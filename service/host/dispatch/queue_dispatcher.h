#pragma once
// The queue dispatcher: moves the alarm pipeline on from the hand-over queues, one tick at a time.
//
// The service calls `tick()` from its 100 ms timer in the main thread (the only thread that
// removes items). Each tick takes at most one item from each queue, in the order of
// `TQueueTypes` (service_queues.h), and hands it to the step registered for that queue; from the
// delayed IO-Warrior list it takes every due item. Hand-overs without a branch name are not
// taken. Trace lines go to the log callback when the debug level is above 0 (the IPC line always).
//
// A step reports failure by throwing or by returning false. The item then stays at the head and
// is tried again at the next tick, with a "!!! tmr_queueTimer <name> [<message>]" line each time;
// after the third failed attempt it is dropped with a "!!! " line, so it cannot block its queue
// for good. The other queues go on. Branches of one name share one guard: a failure in one of
// them ends the work of the others of that name for the tick (the three IO-Warrior branches).
//
// A queue without a registered step is left untouched (its items wait until a step is set), with
// one exception: proxy items of a source other than ZVEI, POCSAG and FMS produce no line and are
// always removed.
//
// The dispatcher owns nothing; the queues must outlive it.

#include "service/core/log_callback.h"
#include "service/core/queues/service_queues.h"

#include <QDateTime>
#include <atomic>
#include <functional>
#include <map>
#include <string_view>
#include <tuple>

// Branches of one name share one guard, so they must follow each other in `TQueueTypes`.
template <class... Ts> constexpr bool guard_names_adjacent(type_list<Ts...>) {
    const std::string_view names[] = {THandover<Ts>::branch_name...};
    for (std::size_t i = 0; i < sizeof...(Ts); ++i)
        for (std::size_t j = i + 2; j < sizeof...(Ts); ++j)
            if (names[i] == names[j] && names[j - 1] != names[i])
                return false;
    return true;
}
static_assert(guard_names_adjacent(TQueueBranchTypes{}), "branches of one name stand apart in TQueueTypes");

class TQueueDispatcher {
public:
    template <class T> using Step = std::function<bool(T&)>;

    static constexpr int max_attempts = 3;

    template <class H>
    TQueueDispatcher(TServiceQueuesT<H>& q, TLogCallback log)
        : branches_(make_branches(q, TQueueBranchTypes{})), log_(std::move(log)) {}

    TQueueDispatcher(const TQueueDispatcher&) = delete;
    TQueueDispatcher& operator=(const TQueueDispatcher&) = delete;

    // Registers the step for the queue whose items are of type T (every queue has its own item
    // type); an empty function unregisters it. For the delayed IO-Warrior list the step gets each
    // due item and switches its outputs, then raises its alarm.
    template <class T> void set_branch(Step<T> step) {
        std::get<Branch<T>>(branches_).step = std::move(step);
    }

    void set_debuglevel(int level) { debuglevel_.store(level); }
    int debuglevel() const { return debuglevel_.load(); }

    // The clock that decides which delayed items are due (the local time by default).
    void set_clock(std::function<QDateTime()> now) { now_ = std::move(now); }

    // One dispatcher tick; never throws.
    void tick();

private:
    template <class T> struct Branch {
        using Container = typename THandover<T>::container_type;
        explicit Branch(Container* q) : queue(q) {}
        Container* queue;
        Step<T> step;
        const T* failing = nullptr; // queue: head item that failed before, and how often
        int failures = 0;
        std::map<const T*, int> item_failures; // list: failed attempts of each item
    };

    template <class L> struct BranchTuple;
    template <class... Ts> struct BranchTuple<type_list<Ts...>> { using type = std::tuple<Branch<Ts>...>; };
    using Branches = typename BranchTuple<TQueueBranchTypes>::type;

    template <class Q, class... Ts> static Branches make_branches(Q& q, type_list<Ts...>) {
        return Branches(Branch<Ts>(&q.template of<Ts>())...);
    }

    template <class T> bool run_branch(const char* name);
    template <class T> bool run_queue(Branch<T>& b, const char* name);
    template <class T> bool run_list(Branch<T>& b, const char* name);
    bool note_failure(const char* name, int& failures, const QString& message);
    void log(const QString& line) const;

    Branches branches_;
    TLogCallback log_;
    std::atomic<int> debuglevel_{0};
    std::function<QDateTime()> now_;
};
