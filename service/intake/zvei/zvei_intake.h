#pragma once
// The ZVEI steps of the alarm pipeline: the intake of a five-tone sequence in the delivering
// thread and the dispatcher's search of one ZVEI queue item. The object keeps no state of its
// own; every call may come from any thread.

#include "common/constants/data_source.h"
#include "service/core/queues/queue_objects.h"
#include "service/core/telegrams/zvei_telegram.h"

#include <QString>

class TPipelineContext;

class TZveiIntake {
public:
    explicit TZveiIntake(TPipelineContext& ctx) : ctx_(ctx) {}

    // Intake in the delivering thread: double test and alarm record under one lock, then the
    // ZVEI queue item (and the proxy copy while the proxy runs).
    // `read`: the journal row of the read that handed the telegram on (none: no read row).
    void alarm_zvei_add(const TZveiTelegram& telegram, TJournalRef read = {});
    // The dispatcher's step for one ZVEI item (main thread): the active `zvei` rows of the code
    // and siren field (or "*"). False when the rows could not be read (the dispatcher retries).
    bool alarm_zvei_search(const TZVEI_QueueObject& item);

private:
    TPipelineContext& ctx_;
};
