#pragma once
// POCSAG forwarding: the dispatcher's step for one matched pocsag row (main thread). It queues
// one alarm-API request per active link of the row, with the coordinates of a coordinates
// telegram received shortly before.

#include "common/constants/data_source.h"
#include "service/core/alarms/pocsag_koordinaten.h"
#include "service/core/queues/queue_objects.h"

#include <QString>

class TPipelineContext;

class TPocsagForwarding {
public:
    // koordinaten: the coordinates list the POCSAG search appends to (owned by the caller).
    TPocsagForwarding(TPipelineContext& ctx, const TPocsagKoordinatenList& koordinaten)
        : ctx_(ctx), koordinaten_(koordinaten) {}

    // Queues one "triggergroupalarm" request per active api_pocsag link of the matched pocsag
    // row. False only when it failed before queuing anything (the dispatcher may try again).
    bool alarm_pocsag_to_api(const TPOCSAG_API_QueueObject& item);
    // Latitude and longitude of a coordinates telegram received within the last 30 seconds.
    bool check_POCSAG_Koordinaten(QString& lat, QString& lon);

private:
    TPipelineContext& ctx_;
    const TPocsagKoordinatenList& koordinaten_;
};
