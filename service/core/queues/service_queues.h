#pragma once
// The service's 18 hand-over containers: seventeen owning FIFO queues and the owning list of
// delayed IO-Warrior items, each with a lock of its own. Members are created in declaration
// order, which is the order in which the service start creates them, and freed with every
// object still in them, unprocessed.
//
// The alarm-API request object is defined by the alarm-API client; it is named here only by a
// forward declaration. `TServiceQueuesT` is a template on that type so that this header needs
// no definition of it: the container is instantiated (and freed) only where the full type is
// known, and tests may instantiate it with a stand-in.

#include "service/core/queues/locked_list.h"
#include "service/core/queues/locked_queue.h"
#include "service/core/queues/proxy_queue_object.h"
#include "service/core/queues/queue_objects.h"

class TBVHTTP_QueueObject;

template <class TBVHTTPItem> struct TServiceQueuesT {
    TLockedQueue<TIPC_QueueObject> IPC_Queue;
    TLockedQueue<TWebSocketQueueObject> WebSocketMessageQueue;
    TLockedQueue<TIOW_In_QueueObject> IOW_In_Queue;
    TLockedQueue<TIOW_Out_QueueObject> IOW_Out_Queue;
    TLockedList<TIOW_In_OnDelay_QueueObject> IOW_In_OnDelay_Queue;
    TLockedQueue<TACTIONLIST_QueueObject> ACTIONLIST_Queue;
    TLockedQueue<TZVEI_QueueObject> ZVEI_Queue;
    TLockedQueue<TPOCSAG_QueueObject> POCSAG_Queue;
    TLockedQueue<TFMS_QueueObject> FMS_Queue;
    TLockedQueue<TSDS_QueueObject> SDS_Queue;
    TLockedQueue<TZVEI_API_QueueObject> ZVEI_API_Queue;
    TLockedQueue<TPOCSAG_API_QueueObject> POCSAG_API_Queue;
    TLockedQueue<TSDS_API_QueueObject> SDS_API_Queue;
    TLockedQueue<TMQTT_API_QueueObject> MQTT_API_Queue;
    TLockedQueue<TBVHTTPItem> BVHTTP_Queue;
    TLockedQueue<TMQTT_QueueObject> MQTT_Queue;
    TLockedQueue<TPROXY_QueueObject> PROXY_Queue;
    TLockedQueue<TTE_QueueObject> TEXTERKENNUNG_Queue;

    // Frees every object still queued (the stop); the containers stay usable.
    void clear() {
        IPC_Queue.clear();
        WebSocketMessageQueue.clear();
        IOW_In_Queue.clear();
        IOW_Out_Queue.clear();
        IOW_In_OnDelay_Queue.clear();
        ACTIONLIST_Queue.clear();
        ZVEI_Queue.clear();
        POCSAG_Queue.clear();
        FMS_Queue.clear();
        SDS_Queue.clear();
        ZVEI_API_Queue.clear();
        POCSAG_API_Queue.clear();
        SDS_API_Queue.clear();
        MQTT_API_Queue.clear();
        BVHTTP_Queue.clear();
        MQTT_Queue.clear();
        PROXY_Queue.clear();
        TEXTERKENNUNG_Queue.clear();
    }
};

// The service's containers with the alarm-API request of the alarm-API client.
using TServiceQueues = TServiceQueuesT<TBVHTTP_QueueObject>;
