#pragma once
// Hands the telegrams of the decoder clients to the intake of their kind: POCSAG, ZVEI, and FMS
// (a status from a vehicle only when it passes the [fms] status filter). A failure of an intake
// is logged as "!!! Error <event>: [...]", where event names the client's data event.

#include "service/receivers/decoders/decoder_format.h"

class TPipelineContext;
class TPocsagIntake;
class TZveiIntake;
class TFmsIntake;

class TDecoderRouter {
public:
    TDecoderRouter(TPipelineContext& ctx, TPocsagIntake& pocsag, TZveiIntake& zvei, TFmsIntake& fms)
        : ctx_(ctx), pocsag_(pocsag), zvei_(zvei), fms_(fms) {}

    void deliver(const TDecoderTelegram& telegram, const char* event);
    // Writes the lines of one decoder line's format, then delivers its telegram: a line handed in
    // without a connection.
    void deliver_line(const TDecoderResult& result, const char* event);

private:
    TPipelineContext& ctx_;
    TPocsagIntake& pocsag_;
    TZveiIntake& zvei_;
    TFmsIntake& fms_;
};
