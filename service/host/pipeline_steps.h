#pragma once
// The pipeline's steps, owned by the service. Each uses the service only through its pipeline
// context; the service wires the receivers' telegrams and the dispatcher's branches to them.

#include "service/core/alarms/audio_file_list.h"
#include "service/core/alarms/pocsag_koordinaten.h"
#include "service/forwarding/actionlist/actionlist_selection.h"
#include "service/forwarding/api_forwarding.h"
#include "service/forwarding/bvhttp_error.h"
#include "service/forwarding/pocsag/pocsag_forwarding.h"
#include "service/forwarding/sms_fallback.h"
#include "service/host/decoder_router.h"
#include "service/intake/fms/fms_intake.h"
#include "service/intake/pocsag/pocsag_intake.h"
#include "service/intake/sds/sds_intake.h"
#include "service/intake/text/textverarbeitung.h"
#include "service/intake/zvei/zvei_intake.h"

// The forwarding hooks that the pipeline serves itself (text processing, the coordinate reader)
// added to those the service gives (recordings, operating report).
TForwardingHooks pipeline_forwarding_hooks(TPipelineContext& ctx, TTextverarbeitung& textverarbeitung,
                                           TForwardingHooks service_hooks);

struct TPipelineSteps {
    TPipelineSteps(TPipelineContext& ctx, TSmsFallback::Sender send_sms, TForwardingHooks hooks = {})
        : PocsagIntake(ctx, PocsagKoordinatenList), PocsagForwarding(ctx, PocsagKoordinatenList),
          Textverarbeitung(ctx),
          Forwarding(ctx, AudioFileList, pipeline_forwarding_hooks(ctx, Textverarbeitung, std::move(hooks))),
          ZveiIntake(ctx), FmsIntake(ctx, Forwarding), SdsIntake(ctx, Forwarding), BVHTTPErrorHandler(ctx),
          SmsFallback(ctx, std::move(send_sms)), DecoderRouter(ctx, PocsagIntake, ZveiIntake, FmsIntake),
          ActionListSelection(ctx) {}

    // The coordinates that the POCSAG search appends and its forwarding reads (the maintenance
    // prunes them, the stop frees them). Main thread only.
    TPocsagKoordinatenList PocsagKoordinatenList;
    // The recordings noted by the ZVEI forwarding for their upload (emptied by the stop).
    TAudioFileList AudioFileList;
    TPocsagIntake PocsagIntake;
    TPocsagForwarding PocsagForwarding;
    // Text processing (SDS forwarding, text recognition).
    TTextverarbeitung Textverarbeitung;
    // The forwarding steps of every other source.
    TApiForwarding Forwarding;
    TZveiIntake ZveiIntake;
    TFmsIntake FmsIntake;
    TSdsIntake SdsIntake;
    // The alarm-API client's events: its error codes and its SMS fallback.
    TBVHTTPErrorHandler BVHTTPErrorHandler;
    TSmsFallback SmsFallback;
    // The decoder clients' telegrams to the intakes.
    TDecoderRouter DecoderRouter;
    // The action lists of a matched row, handed to the executor.
    TActionListSelection ActionListSelection;
};
