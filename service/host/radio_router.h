#pragma once
// Hands the telegrams of the radio-network receivers (CULT servers, multicast receiver,
// TetraControl client) to the intake of their kind: ZVEI, FMS by vehicle code, FMS status by ISSI,
// and SDS. A failure of an intake is logged with the failure line of the receiver's data event.
// Every call may come from any thread (the CULT servers deliver from their own threads).

#include "service/core/telegrams/radio_telegram.h"

#include <functional>

class TPipelineContext;
class TZveiIntake;
class TFmsIntake;

class TRadioRouter {
public:
    using SdsHandOver = std::function<void(const TSdsTelegram&)>;

    TRadioRouter(TPipelineContext& ctx, TZveiIntake& zvei, TFmsIntake& fms, SdsHandOver sds)
        : ctx_(ctx), zvei_(zvei), fms_(fms), sds_(std::move(sds)) {}

    // failure: the data event's failure line with "%1" for the reason.
    void deliver(const TRadioTelegram& telegram, const QString& failure);

    // The [fms] status filter and the mapping of TETRA status values, as the data events apply them.
    TRadioStatusRules status_rules();

private:
    TPipelineContext& ctx_;
    TZveiIntake& zvei_;
    TFmsIntake& fms_;
    SdsHandOver sds_;
};
