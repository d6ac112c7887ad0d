#pragma once
// The service's 18 hand-over containers: seventeen owning FIFO queues and the owning list of
// delayed IO-Warrior items, each with a lock of its own. They are made from one list,
// `TQueueTypes`, in the dispatcher's order; each type's hand-over declaration (handover.h) names
// its member and its place in the start. The containers are created in that start order and
// freed with every object still in them, unprocessed.
//
// Adding a hand-over: its struct with its BV_HANDOVER line, one entry in `TQueueTypes` and its
// step, registered with the dispatcher's `set_branch`.
//
// The alarm-API request object is defined by the alarm-API client; it is named here only by a
// forward declaration. `TServiceQueuesT` is a template on that type so that this header needs
// no definition of it: the container is instantiated (and freed) only where the full type is
// known, and tests may instantiate it with a stand-in. In the list it stands as the tag
// `TAlarmApiRequestTag`.

#include "service/core/queues/proxy_queue_object.h"
#include "service/core/queues/queue_objects.h"
#include "service/core/queues/request_queue.h"
#include "service/core/queues/type_list.h"

class TBVHTTP_QueueObject;

// Stands for the alarm-API request in `TQueueTypes`; the send timer takes that queue.
struct TAlarmApiRequestTag {};
template <> struct THandover<TAlarmApiRequestTag> {
    template <class TRequest> struct slot {
        TRequestQueue<TRequest> BVHTTP_Queue;
        TRequestQueue<TRequest>& container() { return BVHTTP_Queue; }
    };
    static constexpr const char* member_name = "BVHTTP_Queue";
    static constexpr const char* branch_name = nullptr;
    static constexpr int created = 14;
};

// Every hand-over, in the order in which the dispatcher takes them; those without a branch name
// are not taken by the dispatcher.
using TQueueTypes =
    type_list<TWebSocketQueueObject, TIOW_In_QueueObject, TIOW_Out_QueueObject, TIOW_In_OnDelay_QueueObject,
              TACTIONLIST_QueueObject, TZVEI_QueueObject, TPOCSAG_QueueObject, TFMS_QueueObject,
              TSDS_QueueObject, TMQTT_QueueObject, TZVEI_API_QueueObject, TPOCSAG_API_QueueObject,
              TSDS_API_QueueObject, TMQTT_API_QueueObject, TPROXY_QueueObject, TIPC_QueueObject,
              TAlarmApiRequestTag, TTE_QueueObject>;

template <class T> struct handover_created : std::integral_constant<int, THandover<T>::created> {};
template <class T> struct handover_dispatched : std::bool_constant<THandover<T>::branch_name != nullptr> {};

// The hand-overs in the order in which the service start creates their containers.
using TQueueCreationOrder = sort_types_t<handover_created, TQueueTypes>;
// The hand-overs the dispatcher takes, in its order.
using TQueueBranchTypes = filter_types_t<handover_dispatched, TQueueTypes>;

template <class TRequest, class Created> struct TQueueSet;
template <class TRequest, class... Ts>
struct TQueueSet<TRequest, type_list<Ts...>> : THandover<Ts>::template slot<TRequest>... {
    // The container of the hand-over `T` (TAlarmApiRequestTag: the request queue).
    template <class T> auto& of() {
        return static_cast<typename THandover<T>::template slot<TRequest>&>(*this).container();
    }

    // Frees every object still queued (the stop); the containers stay usable.
    void clear() { (of<Ts>().clear(), ...); }
};

// The dispatcher's wake-up; a base of the queue set so that it outlives every container.
struct TDispatchWakeupHolder {
    TQueueWakeup dispatch_wakeup;
};

// The queues whose items wake the dispatcher: every dispatched FIFO queue but the IPC lines (a
// flood on the IPC port waits for the dispatcher's timer and its queue limit, it cannot keep the
// main thread busy) and the delayed IO-Warrior list (its items are due later, the timer finds them).
template <class T>
struct handover_wakes
    : std::bool_constant<!std::is_same_v<T, TIPC_QueueObject> &&
                         !std::is_same_v<typename THandover<T>::container_type, TLockedList<T>>> {};
using TQueueWakingTypes = filter_types_t<handover_wakes, TQueueBranchTypes>;

template <class TBVHTTPItem>
struct TServiceQueuesT : TDispatchWakeupHolder, TQueueSet<TBVHTTPItem, TQueueCreationOrder> {
    TServiceQueuesT() {
        for_each_type(TQueueWakingTypes{},
                      [this]<class T>() { this->template of<T>().set_wakeup(&dispatch_wakeup); });
    }
};

// The service's containers with the alarm-API request of the alarm-API client.
using TServiceQueues = TServiceQueuesT<TBVHTTP_QueueObject>;
