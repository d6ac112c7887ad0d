#pragma once
// A telegram as its journal row keeps it, and how it is replayed: the kind and its fields as
// compact JSON. An accepted telegram is kept as its hand-over to the search, enough to queue it
// again after a crash; a telegram a receiver read and its intake has not yet accepted is kept as
// the receiver handed it on (kind "POCSAG gelesen", ...), to go through the intake again.

#include "service/core/alarms/alarm_data.h"
#include "service/core/queues/journal_ticket.h"
#include "service/core/queues/queue_objects.h"
#include "service/core/telegrams/fms_telegram.h"
#include "service/core/telegrams/pocsag_telegram.h"
#include "service/core/telegrams/zvei_telegram.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

class TPipelineContext;

using TJournalTelegram =
    std::variant<TPOCSAG_QueueObject, TZVEI_QueueObject, TFMS_QueueObject, TSDS_QueueObject,
                 TMQTT_QueueObject, TIOW_In_QueueObject, TPocsagTelegram, TZveiTelegram, TFmsTelegram>;
// A telegram as a receiver read it (the last kinds of TJournalTelegram).
using TReadTelegram = std::variant<TPocsagTelegram, TZveiTelegram, TFmsTelegram>;

// The kind word and the row text of a telegram.
QString journal_kind(const TJournalTelegram& telegram);
QByteArray journal_text(const TJournalTelegram& telegram);
// The telegram of a row; nothing when the kind is unknown or the text unreadable. An SDS
// telegram comes back without its alarm record (the text recognition does without).
std::optional<TJournalTelegram> journal_telegram(const QString& kind, const QByteArray& text);
// How log lines name a telegram: its kind and fields, "POCSAG [1234567][a][text]" (through
// log_safe).
QString journal_about(const TJournalTelegram& telegram);
// True for a telegram as a receiver read it (not yet accepted by its intake).
bool journal_is_read(const TJournalTelegram& telegram);

// What the replay of the journal hands on besides the queues (the service's wiring fills it).
struct TJournalReplay {
    // The record a replayed telegram puts back into the alarm list, with its accepted time
    // (nullptr: none for its kind).
    std::function<PAlarmData(const TJournalTelegram& telegram, const QDateTime& accepted)> alarm_record;
    // An IO-Warrior input that the last run saw switched on.
    std::function<void(TIOW_In_QueueObject input)> input_on;
    // A telegram read and not yet accepted: to its intake again, carrying its ticket.
    std::function<void(const TReadTelegram& telegram, TJournalRef ticket)> read;
};

// Hands a telegram of the journal on as its kind is replayed, carrying `ticket`: an accepted one
// queued again for its search in the context's queues (an SDS with its alarm record, an input switched on to
// `to.input_on`), a read one to `to.read`.
void journal_replay(TJournalTelegram telegram, TJournalRef ticket, const QDateTime& accepted,
                    TPipelineContext& ctx, const TJournalReplay& to);
