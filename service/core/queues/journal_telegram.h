#pragma once
// A telegram as its journal row keeps it: the kind and its fields as compact JSON. An accepted
// telegram is kept as its hand-over to the search, enough to queue it again after a crash; a
// telegram a receiver read and its intake has not yet accepted is kept as the receiver handed it
// on (kind "POCSAG gelesen", ...), to go through the intake again.

#include "service/core/queues/queue_objects.h"
#include "service/core/telegrams/fms_telegram.h"
#include "service/core/telegrams/pocsag_telegram.h"
#include "service/core/telegrams/zvei_telegram.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

using TJournalTelegram =
    std::variant<TPOCSAG_QueueObject, TZVEI_QueueObject, TFMS_QueueObject, TSDS_QueueObject,
                 TMQTT_QueueObject, TIOW_In_QueueObject, TPocsagTelegram, TZveiTelegram, TFmsTelegram>;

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

// The intake's accept point: writes the telegram's journal row through `writer` and returns the
// telegram carrying its ticket (none when the journal is not kept). `read`: the row of the read
// the receiver handed the telegram on with (journal_accept).
template <class T> T journaled(TJournalWriter& writer, T telegram, TJournalRef read = {});
