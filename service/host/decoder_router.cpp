/*
 * Routes each decoder telegram, which is a variant, to the intake of its kind. The signal hook
 * fires first, so a telegram that an intake later drops still counts as decoder activity.
 * Exceptions from the intakes are caught here and logged with the event name, so none reaches the
 * caller.
 */
#include "service/host/decoder_router.h"

#include "service/core/pipeline_context.h"
#include "service/intake/fms/fms_intake.h"
#include "service/intake/pocsag/pocsag_intake.h"
#include "service/intake/status_filter.h"
#include "service/intake/zvei/zvei_intake.h"

void TDecoderRouter::set_signal_hook(std::function<void()> hook) {
    std::lock_guard hold(hook_mutex_);
    signal_hook_ = std::move(hook);
}

// The hook runs while hook_mutex_ is held, so a concurrent set_signal_hook waits until the hook
// returns. std::mutex is not recursive, so a hook that calls set_signal_hook itself would block
// forever.
void TDecoderRouter::signal() {
    std::lock_guard hold(hook_mutex_);
    if (signal_hook_)
        signal_hook_();
}

void TDecoderRouter::deliver(const TDecoderTelegram& telegram, const char* event, TJournalRef read) {
    try {
        signal();
        if (const auto* t = std::get_if<TPocsagTelegram>(&telegram)) {
            pocsag_.alarm_pocsag_add(*t, std::move(read));
        } else if (const auto* t = std::get_if<TZveiTelegram>(&telegram)) {
            zvei_.alarm_zvei_add(*t, std::move(read));
        } else if (const auto* t = std::get_if<TFmsTelegram>(&telegram)) {
            // A status from a vehicle (richtung "0") that fails the status_fzg filter ends here.
            // The read is then not taken over and ends with the call.
            if (t->richtung == u"0" && !status_passes(t->status, ctx_.settings()->fms.status_fzg))
                return;
            fms_.alarm_fms_add(*t, std::move(read));
        }
    } catch (const std::exception& e) {
        ctx_.writelog(decoder_error_line(event, &e));
    } catch (...) {
        ctx_.writelog(decoder_error_line(event, nullptr));
    }
}

void TDecoderRouter::deliver_line(const TDecoderResult& result, const char* event) {
    for (const QString& line : result.log)
        ctx_.writelog(line);
    deliver(result.telegram, event);
}
