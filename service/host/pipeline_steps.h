#pragma once
// The pipeline's steps, owned by the service. Each uses the service only through its pipeline
// context; the service wires the receivers' telegrams and the dispatcher's branches to them.

#include "service/core/alarms/audio_file_list.h"
#include "service/core/alarms/pocsag_koordinaten.h"
#include "service/forwarding/api_forwarding.h"
#include "service/forwarding/bvhttp_error.h"
#include "service/forwarding/iow/iow_output.h"
#include "service/forwarding/pocsag/pocsag_forwarding.h"
#include "service/forwarding/sms_fallback.h"
#include "service/host/decoder_router.h"
#include "service/intake/battery/battery_intake.h"
#include "service/intake/fms/fms_intake.h"
#include "service/intake/iow/iow_intake.h"
#include "service/intake/pocsag/pocsag_intake.h"
#include "service/intake/zvei/zvei_intake.h"

// The forwarding hooks that the pipeline serves itself (the coordinate reader) added to those
// the service gives (recordings, operating report).
TForwardingHooks pipeline_forwarding_hooks(TPipelineContext& ctx, TForwardingHooks service_hooks);

struct TPipelineSteps {
    TPipelineSteps(TPipelineContext& ctx, TSmsFallback::Sender send_sms, TForwardingHooks hooks = {})
        : PocsagIntake(ctx, PocsagKoordinatenList), PocsagForwarding(ctx, PocsagKoordinatenList),
          Forwarding(ctx, AudioFileList, pipeline_forwarding_hooks(ctx, std::move(hooks))), ZveiIntake(ctx),
          FmsIntake(ctx, Forwarding), BVHTTPErrorHandler(ctx), SmsFallback(ctx, std::move(send_sms)),
          DecoderRouter(ctx, PocsagIntake, ZveiIntake, FmsIntake), IowIntake(ctx, Forwarding), IowOutput(ctx),
          BatteryIntake(ctx, Forwarding) {}

    // The coordinates that the POCSAG search appends and its forwarding reads (the maintenance
    // prunes them, the stop frees them). Main thread only.
    TPocsagKoordinatenList PocsagKoordinatenList;
    // The recordings noted by the ZVEI forwarding for their upload (emptied by the stop).
    TAudioFileList AudioFileList;
    TPocsagIntake PocsagIntake;
    TPocsagForwarding PocsagForwarding;
    // The forwarding steps of every other source.
    TApiForwarding Forwarding;
    TZveiIntake ZveiIntake;
    TFmsIntake FmsIntake;
    // The alarm-API client's events: its error codes and its SMS fallback.
    TBVHTTPErrorHandler BVHTTPErrorHandler;
    TSmsFallback SmsFallback;
    // The decoder clients' telegrams to the intakes.
    TDecoderRouter DecoderRouter;
    // IO-Warrior inputs (with the pin settings read at start) and outputs; power-supply alarms.
    TIowIntake IowIntake;
    TIowOutput IowOutput;
    TBatteryIntake BatteryIntake;
};
