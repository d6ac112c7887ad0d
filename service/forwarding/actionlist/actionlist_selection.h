#pragma once
// The selection of the action lists linked to a matched source row: their items are handed, list
// by list and each list in its order, to the action-list executor. Runs in the main thread (the
// dispatcher's ACTIONLIST branch) and never waits for the executor.

#include "service/core/alarms/alarm_data.h"
#include "service/core/queues/queue_objects.h"
#include "service/forwarding/actionlist/action_item.h"

#include <QString>
#include <mutex>

class TPipelineContext;

class TActionListSelection {
public:
    explicit TActionListSelection(TPipelineContext& ctx) : ctx_(ctx) {}

    // The executor's intake, set when it starts; empty while none runs (items are then only
    // logged).
    void set_executor(TActionItemSink sink);

    // Every active link of the source row: its list's items with the text and the record.
    bool alarm_actionlist_to_api(const TACTIONLIST_QueueObject& item);
    // The items of one list, by REIHENFOLGE.
    bool alarm_actionlist(int actionlistid, const QString& text, const PAlarmData& AlarmData);

private:
    TPipelineContext& ctx_;
    std::mutex sink_mutex_;
    TActionItemSink sink_;
};
