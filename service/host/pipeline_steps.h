#pragma once
// The pipeline's steps, owned by the service. Each uses the service only through its pipeline
// context; the service wires the receivers' telegrams and the dispatcher's branches to them.

#include "service/core/alarms/pocsag_koordinaten.h"
#include "service/forwarding/actionlist/actionlist_selection.h"
#include "service/forwarding/bvhttp_error.h"
#include "service/forwarding/pocsag/pocsag_forwarding.h"
#include "service/forwarding/sms_fallback.h"
#include "service/host/decoder_router.h"
#include "service/intake/fms/fms_intake.h"
#include "service/intake/pocsag/pocsag_intake.h"
#include "service/intake/zvei/zvei_intake.h"

struct TPipelineSteps {
    TPipelineSteps(TPipelineContext& ctx, TSmsFallback::Sender send_sms)
        : PocsagIntake(ctx, PocsagKoordinatenList), PocsagForwarding(ctx, PocsagKoordinatenList),
          ZveiIntake(ctx), FmsIntake(ctx), BVHTTPErrorHandler(ctx), SmsFallback(ctx, std::move(send_sms)),
          DecoderRouter(ctx, PocsagIntake, ZveiIntake, FmsIntake), ActionListSelection(ctx) {}

    // The coordinates that the POCSAG search appends and its forwarding reads (the maintenance
    // prunes them, the stop frees them). Main thread only.
    TPocsagKoordinatenList PocsagKoordinatenList;
    TPocsagIntake PocsagIntake;
    TPocsagForwarding PocsagForwarding;
    TZveiIntake ZveiIntake;
    TFmsIntake FmsIntake;
    // The alarm-API client's events: its error codes and its SMS fallback.
    TBVHTTPErrorHandler BVHTTPErrorHandler;
    TSmsFallback SmsFallback;
    // The decoder clients' telegrams to the intakes.
    TDecoderRouter DecoderRouter;
    // The action lists of a matched row, handed to the executor.
    TActionListSelection ActionListSelection;
};
