#pragma once
// The queue dispatcher: moves the alarm pipeline on from the hand-over queues, one tick at a time.
//
// The service calls `tick()` from its 100 ms timer in the main thread (the only thread that
// removes items). Each tick takes at most one item from each queue, in a fixed order, and hands
// it to the step registered for that queue; from the delayed IO-Warrior list it takes every due
// item. Trace lines go to the log callback when the debug level is above 0 (the IPC line always).
//
// A step reports failure by throwing or by returning false. The item then stays at the head and
// is tried again at the next tick, with a "!!! tmr_queueTimer <name> [<message>]" line each time;
// after the third failed attempt it is dropped with a "!!! " line, so it cannot block its queue
// for good. The other queues go on. The three IO-Warrior branches share one guard: a failure in
// one of them ends the other IO-Warrior work of that tick.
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
#include <tuple>
#include <type_traits>

class TQueueDispatcher {
public:
    template <class T> using Step = std::function<bool(T&)>;

    static constexpr int max_attempts = 3;

    template <class H>
    TQueueDispatcher(TServiceQueuesT<H>& q, TLogCallback log)
        : branches_(
              Branch<TWebSocketQueueObject>(&q.WebSocketMessageQueue),
              Branch<TIOW_In_QueueObject>(&q.IOW_In_Queue), Branch<TIOW_Out_QueueObject>(&q.IOW_Out_Queue),
              Branch<TACTIONLIST_QueueObject>(&q.ACTIONLIST_Queue), Branch<TZVEI_QueueObject>(&q.ZVEI_Queue),
              Branch<TPOCSAG_QueueObject>(&q.POCSAG_Queue), Branch<TFMS_QueueObject>(&q.FMS_Queue),
              Branch<TSDS_QueueObject>(&q.SDS_Queue), Branch<TMQTT_QueueObject>(&q.MQTT_Queue),
              Branch<TZVEI_API_QueueObject>(&q.ZVEI_API_Queue),
              Branch<TPOCSAG_API_QueueObject>(&q.POCSAG_API_Queue),
              Branch<TSDS_API_QueueObject>(&q.SDS_API_Queue),
              Branch<TMQTT_API_QueueObject>(&q.MQTT_API_Queue), Branch<TPROXY_QueueObject>(&q.PROXY_Queue),
              Branch<TIPC_QueueObject>(&q.IPC_Queue)),
          ondelay_(&q.IOW_In_OnDelay_Queue), log_(std::move(log)) {}

    TQueueDispatcher(const TQueueDispatcher&) = delete;
    TQueueDispatcher& operator=(const TQueueDispatcher&) = delete;

    // Registers the step for the queue whose items are of type T (every queue has its own item
    // type); an empty function unregisters it. For the delayed IO-Warrior list the step gets each
    // due item and switches its outputs, then raises its alarm.
    template <class T> void set_branch(Step<T> step) {
        if constexpr (std::is_same_v<T, TIOW_In_OnDelay_QueueObject>)
            ondelay_step_ = std::move(step);
        else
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
        explicit Branch(TLockedQueue<T>* q) : queue(q) {}
        TLockedQueue<T>* queue;
        Step<T> step;
        const T* failing = nullptr; // head item that failed before, and how often
        int failures = 0;
    };

    template <class T> bool run_branch(const char* name);
    bool run_ondelay();
    bool note_failure(const char* name, int& failures, const QString& message);
    void log(const QString& line) const;

    std::tuple<Branch<TWebSocketQueueObject>, Branch<TIOW_In_QueueObject>, Branch<TIOW_Out_QueueObject>,
               Branch<TACTIONLIST_QueueObject>, Branch<TZVEI_QueueObject>, Branch<TPOCSAG_QueueObject>,
               Branch<TFMS_QueueObject>, Branch<TSDS_QueueObject>, Branch<TMQTT_QueueObject>,
               Branch<TZVEI_API_QueueObject>, Branch<TPOCSAG_API_QueueObject>, Branch<TSDS_API_QueueObject>,
               Branch<TMQTT_API_QueueObject>, Branch<TPROXY_QueueObject>, Branch<TIPC_QueueObject>>
        branches_;
    TLockedList<TIOW_In_OnDelay_QueueObject>* ondelay_;
    Step<TIOW_In_OnDelay_QueueObject> ondelay_step_;
    std::map<const void*, int> ondelay_failures_;
    TLogCallback log_;
    std::atomic<int> debuglevel_{0};
    std::function<QDateTime()> now_;
};
