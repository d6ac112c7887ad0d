#pragma once
// Hands the telegrams of the decoder clients, whole, to the intake of their kind: POCSAG, ZVEI, and
// FMS (a status from a vehicle only when it passes the [fms] status filter). A failure of an intake
// is logged as "!!! Error <event>: [...]", where event names the client's data event. Every
// telegram handed in (doubles and old ones included) is a decoder signal for the watchdog.

#include "service/core/queues/journal_ticket.h"
#include "service/receivers/decoders/decoder_format.h"

#include <functional>
#include <mutex>

class TPipelineContext;
class TPocsagIntake;
class TZveiIntake;
class TFmsIntake;

class TDecoderRouter {
public:
    TDecoderRouter(TPipelineContext& ctx, TPocsagIntake& pocsag, TZveiIntake& zvei, TFmsIntake& fms)
        : ctx_(ctx), pocsag_(pocsag), zvei_(zvei), fms_(fms) {}

    // `read`: the journal row of the read that handed the telegram on; the intake that accepts the
    // telegram takes it over, otherwise it ends with the call.
    void deliver(const TDecoderTelegram& telegram, const char* event, TJournalRef read = {});
    // Writes the lines of one decoder line's format, then delivers its telegram: a line handed in
    // without a connection.
    void deliver_line(const TDecoderResult& result, const char* event);
    // Called with every telegram from now on (empty: none); set and cleared from any thread.
    void set_signal_hook(std::function<void()> hook);

private:
    void signal();

    std::mutex hook_mutex_;
    std::function<void()> signal_hook_;
    TPipelineContext& ctx_;
    TPocsagIntake& pocsag_;
    TZveiIntake& zvei_;
    TFmsIntake& fms_;
};
