#pragma once
// The pipeline's steps, owned by the service. Each uses the service only through its pipeline
// context; the service wires the receivers' telegrams and the dispatcher's branches to them.

#include "service/core/alarms/audio_file_list.h"
#include "service/core/alarms/audio_push_list.h"
#include "service/core/alarms/pocsag_koordinaten.h"
#include "service/forwarding/actionlist/actionlist_selection.h"
#include "service/forwarding/api_forwarding.h"
#include "service/forwarding/audio_files_push.h"
#include "service/forwarding/bvhttp_error.h"
#include "service/forwarding/iow/iow_output.h"
#include "service/forwarding/pocsag/pocsag_forwarding.h"
#include "service/forwarding/proxy/proxy_lines.h"
#include "service/forwarding/sms_fallback.h"
#include "service/host/decoder_router.h"
#include "service/host/radio_router.h"
#include "service/intake/battery/battery_intake.h"
#include "service/intake/checkevent/checkevent_supervision.h"
#include "service/intake/cloud/cloud_events.h"
#include "service/intake/fms/fms_intake.h"
#include "service/intake/httptrigger/httptrigger_intake.h"
#include "service/intake/iow/iow_intake.h"
#include "service/intake/lardis/lardis_intake.h"
#include "service/intake/melder/melder_intake.h"
#include "service/intake/mqtt/mqtt_intake.h"
#include "service/intake/pocsag/pocsag_intake.h"
#include "service/intake/sds/sds_intake.h"
#include "service/intake/telnet/telnet_intake.h"
#include "service/intake/text/textverarbeitung.h"
#include "service/intake/texterkennung/te_double_list.h"
#include "service/intake/texterkennung/texterkennung.h"
#include "service/intake/zvei/zvei_intake.h"

// The forwarding hooks that the pipeline serves itself (text processing, the coordinate reader)
// added to those the service gives (recordings, operating report).
TForwardingHooks pipeline_forwarding_hooks(TPipelineContext& ctx, TTextverarbeitung& textverarbeitung,
                                           TForwardingHooks service_hooks);

struct TPipelineSteps {
    TPipelineSteps(TPipelineContext& ctx, TSmsFallback::Sender send_sms, TForwardingHooks hooks = {})
        : AudioFilesPush(ctx, AudioFileList, AudioPushList), PocsagIntake(ctx, PocsagKoordinatenList),
          PocsagForwarding(ctx, PocsagKoordinatenList), Textverarbeitung(ctx),
          Forwarding(ctx, AudioFileList, pipeline_forwarding_hooks(ctx, Textverarbeitung, std::move(hooks))),
          ZveiIntake(ctx), FmsIntake(ctx, Forwarding), SdsIntake(ctx, Forwarding), BVHTTPErrorHandler(ctx),
          SmsFallback(ctx, std::move(send_sms)), DecoderRouter(ctx, PocsagIntake, ZveiIntake, FmsIntake),
          Texterkennung(ctx, TexterkennungDoubleList, Forwarding),
          RadioRouter(ctx, ZveiIntake, FmsIntake,
                      [this](const TSdsTelegram& t) {
                          SdsIntake.alarm_sds_add(t.service, t.protocol, t.calling_identity,
                                                  t.calling_identity_type, t.called_identity,
                                                  t.called_identity_type, t.text, t.requestapp);
                      }),
          HttpTriggerIntake(ctx, Forwarding), ProxyLines(ctx), IowIntake(ctx, Forwarding), IowOutput(ctx),
          BatteryIntake(ctx, Forwarding), ActionListSelection(ctx), MqttIntake(ctx),
          TelnetIntake(ctx, Forwarding), MelderIntake(ctx, Forwarding),
          LardisIntake(ctx,
                       [this](const QString& service, const QString& calling, const QString& called,
                              const QString& text) {
                           SdsIntake.alarm_sds_add(service, QString(), calling, QString(), called, QString(),
                                                   text, asLARDIS);
                       }),
          CheckEvents(ctx, Forwarding), CloudEvents(ctx) {}

    // The coordinates that the POCSAG search appends and its forwarding reads (the maintenance
    // prunes them, the stop frees them). Main thread only.
    TPocsagKoordinatenList PocsagKoordinatenList;
    // The recordings noted by the ZVEI forwarding for their upload (emptied by the stop).
    TAudioFileList AudioFileList;
    // Uploads waiting for their recording (nothing in the service fills it), and the recordings'
    // timer tick over both lists.
    TAudioPushList AudioPushList;
    TAudioFilesPush AudioFilesPush;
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
    // The requests of text recognition in the last 30 s (the maintenance prunes them, the stop
    // frees them). Main thread only.
    TTexterkennungDoubleList TexterkennungDoubleList;
    // Text recognition of the SDS texts.
    TTexterkennung Texterkennung;
    // The radio-network receivers' telegrams to the intakes.
    TRadioRouter RadioRouter;
    // The HTTP trigger server's tokens, handled in the server's thread.
    THttpTriggerIntake HttpTriggerIntake;
    // The monitord lines of the telegram copies, to the proxy while it runs.
    TProxyLines ProxyLines;
    // IO-Warrior inputs (with the pin settings read at start) and outputs; power-supply alarms.
    TIowIntake IowIntake;
    TIowOutput IowOutput;
    TBatteryIntake BatteryIntake;
    // The action lists of a matched row, handed to the executor.
    TActionListSelection ActionListSelection;
    // MQTT messages (main thread) and the console's telnet trigger (its connection's thread).
    TMqttIntake MqttIntake;
    TTelnetIntake TelnetIntake;
    // The pager receivers' texts (matched at once) and the LARDIS blocks (to the SDS intake).
    TMelderIntake MelderIntake;
    TLardisIntake LardisIntake;
    // The test-alarm supervision and the operating report.
    TCheckEventSupervision CheckEvents;
    // The cloud's events, the WebSocket sources and the timer sources.
    TCloudEvents CloudEvents;
};
