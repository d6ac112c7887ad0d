#pragma once
// The accept point that the intakes of telegrams leading to alarm requests share (POCSAG, ZVEI,
// FMS, SDS): the double test against the alarm list, then the journal row, the accept line and the
// hand-over to the search.

#include "service/core/alarms/alarm_data.h"
#include "service/core/alarms/alarm_list.h"
#include "service/core/journal/journal.h"
#include "service/core/pipeline_context.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <utility>

// Adds the telegram's alarm record to the alarm list unless the list holds its double within the
// double window ([alarm] doppel_timeout), under one lock. True for a double, which is logged as
// `double_line`.
bool alarm_double(TPipelineContext& ctx, TDoubleKind kind, const PAlarmData& record, const QDateTime& at,
                  const QString& double_line);

// Accepts a telegram: while the pipeline is open, its journal row is written before the accept
// line (or the row of its read, `read`, is taken over) and its hand-over goes to `queue` after it
// (and after `after_line`, when given); the line is written either way.
template <class Item, class Queue>
void accept_telegram(TPipelineContext& ctx, Item item, TJournalRef read, const QString& accept_line,
                     Queue& queue, const std::function<void()>& after_line = {}) {
    const bool open = ctx.pipeline_open();
    if (open)
        item = journaled(ctx, std::move(item), std::move(read));
    ctx.writelog(accept_line);
    if (after_line)
        after_line();
    if (open)
        queue.push(std::move(item));
}
