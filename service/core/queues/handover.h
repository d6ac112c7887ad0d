#pragma once
// Where the items of one hand-over wait. `THandover<Item>` says, for one queue-object type:
//   - `slot<TRequest>`: the part of the service's queue set that holds the container, as the
//     member the callers name (`POCSAG_Queue`, `WebSocketMessageQueue`, ...); `TRequest` is the
//     alarm-API request type, which only the request queue uses;
//   - `member_name`: that member's name as text;
//   - `branch_name`: the name of the dispatcher branch in its failure lines, or nullptr when the
//     dispatcher does not take the queue; branches of one name share one guard;
//   - `created`: the place of the container in the order in which the service start creates the
//     containers (0 first).
// `BV_HANDOVER` declares it next to the item's struct; the list of hand-overs is
// `TQueueTypes` (service_queues.h).

#include "service/core/queues/locked_list.h"
#include "service/core/queues/locked_queue.h"

template <class Item> struct THandover;

// `Container` is TLockedQueue (a FIFO queue) or TLockedList (the delayed list walked by index).
#define BV_HANDOVER(Item, Container, Member, BranchName, CreationRank)                                       \
    template <> struct THandover<Item> {                                                                     \
        using container_type = Container<Item>;                                                              \
        template <class TRequest> struct slot {                                                              \
            container_type Member;                                                                           \
            container_type& container() { return Member; }                                                   \
        };                                                                                                   \
        static constexpr const char* member_name = #Member;                                                  \
        static constexpr const char* branch_name = BranchName;                                               \
        static constexpr int created = CreationRank;                                                         \
    }
