#include "service/host/journal_replay.h"

#include "service/host/bvwinservice.h"
#include "service/intake/alarm_records.h"
#include "service/receivers/decoders/decoder_format.h"

#include <optional>
#include <utility>
#include <variant>

namespace {

// An input switched on in the last run raises its alarm only when it is still on: it waits for the
// first reading of the inputs; without the IO-Warrior receiver it cannot be read and raises nothing.
void replay_iow_input(TBVWinService& svc, TIOW_In_QueueObject input) {
    TIowIntake& intake = svc.Steps.IowIntake;
    intake.hold_replayed(std::move(input));
    if (!svc.settings()->iow.aktiv)
        intake.inputs_read([](const QString&, int, int) { return std::optional<bool>(); });
}

} // namespace

TJournalReplay journal_replay_targets(TBVWinService& svc) {
    return {.alarm_record = &replayed_alarm_record,
            .input_on = [&svc](TIOW_In_QueueObject input) { replay_iow_input(svc, std::move(input)); },
            .read =
                [&svc](const TReadTelegram& telegram, TJournalRef ticket) {
                    std::visit(
                        [&](const auto& t) {
                            svc.Steps.DecoderRouter.deliver(TDecoderTelegram(t), "journal",
                                                            std::move(ticket));
                        },
                        telegram);
                }};
}
