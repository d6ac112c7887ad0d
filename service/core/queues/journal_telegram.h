#pragma once
// An accepted telegram as its journal row keeps it: the kind of its hand-over and its fields as
// compact JSON, enough to queue it again for its search after a crash.

#include "service/core/queues/queue_objects.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

class TPipelineContext;

using TJournalTelegram = std::variant<TPOCSAG_QueueObject, TZVEI_QueueObject, TFMS_QueueObject,
                                      TSDS_QueueObject, TMQTT_QueueObject, TIOW_In_QueueObject>;

// The kind word and the row text of a telegram.
QString journal_kind(const TJournalTelegram& telegram);
QByteArray journal_text(const TJournalTelegram& telegram);
// The telegram of a row; nothing when the kind is unknown or the text unreadable. An SDS
// telegram comes back without its alarm record (the text recognition does without).
std::optional<TJournalTelegram> journal_telegram(const QString& kind, const QByteArray& text);
// How log lines name a telegram: its kind and fields, "POCSAG [1234567][a][text]" (through
// log_safe).
QString journal_about(const TJournalTelegram& telegram);

// The intake's accept point: writes the telegram's journal row through the context and returns the
// telegram carrying its ticket (none when the journal is not kept).
template <class T> T journaled(TPipelineContext& ctx, T telegram);
