#pragma once
// The queue dispatcher: moves the alarm pipeline on from the hand-over queues, in the main thread
// (the only thread that removes items).
//
// The service calls `tick()` from its 100 ms timer and, with `TTickKind::wakeup`, as soon as an
// item has been queued (the queues' wake-up, service_queues.h). A tick works in rounds: each round
// takes at most one item from each queue, in the order of `TQueueTypes` (service_queues.h), and
// hands it to the step registered for that queue; from the delayed IO-Warrior list it takes every
// due item. Further rounds follow while a queue holds items its step can take, until the work
// budget (50 ms by default) is spent; `tick()` then says whether such work is left, and the service
// ticks again at once. The IPC lines are taken one per tick, never in a further round, and do not
// count as work left: a flood on the IPC port runs at the pace of the ticks and fills its queue.
// Hand-overs without a branch name are not taken. Trace lines go to the log callback when the
// debug level is above 0 (the IPC line always), one per item.
//
// A step reports failure by throwing or by returning false. The item then stays at the head and
// is tried again at the next timer tick (not in a further round, not in a wake-up tick), with a
// "!!! tmr_queueTimer <name> [<message>]" line each time; after the third failed attempt it is
// dropped with a "!!! " line, so it cannot block its queue for good. The other queues go on.
// Branches of one name share one guard: a failure in one of them ends the work of the others of
// that name for the tick (the three IO-Warrior branches).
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
#include <chrono>
#include <functional>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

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

// Who runs a tick: the timer (retries the heads that failed) or a wake-up (leaves them for the timer).
enum class TTickKind { timer, wakeup };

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

    // The time a tick may spend on further rounds (the first round always runs whole).
    void set_work_budget(std::chrono::milliseconds budget) { budget_ = budget; }

    // One dispatcher tick; never throws. True when work is left that a tick could take at once
    // (items behind the budget); false when the queues are empty or hold only items that wait for
    // the timer (failed heads, IPC lines, queues without a step).
    bool tick(TTickKind kind = TTickKind::timer);

    // Whether any dispatched container holds an item (the timer's ticks are needed).
    bool holds_items() const;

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

    // What one tick has done so far.
    struct TickState {
        TTickKind kind = TTickKind::timer;
        int round = 0;
        bool took = false;                 // an item left a queue in the current round
        std::vector<const char*> failed{}; // the names whose branch failed in this tick
        bool has_failed(const char* name) const;
    };

    template <class T> bool run_branch(const char* name, TickState& t);
    template <class T> bool run_queue(Branch<T>& b, const char* name, TickState& t);
    template <class T> bool run_list(Branch<T>& b, const char* name, TickState& t);
    template <class T> bool has_work(const TickState& t) const;
    void run_round(TickState& t);
    bool note_failure(const char* name, int& failures, const QString& message);
    void log(const QString& line) const;

    Branches branches_;
    TLogCallback log_;
    std::atomic<int> debuglevel_{0};
    std::function<QDateTime()> now_;
    std::chrono::milliseconds budget_{50};
};
