#include "service/core/journal/journal.h"

#include "common/alarmapi/bvhttp_spool.h"
#include "service/core/alarms/alarm_list.h"
#include "service/core/pipeline_context.h"

#include <QDateTime>
#include <algorithm>
#include <utility>

QString age_limit_text(qint64 max_age_ms) {
    return max_age_ms % 60000 == 0 ? QStringLiteral("%1 Minuten").arg(max_age_ms / 60000)
                                   : QStringLiteral("%1 s").arg(max_age_ms / 1000);
}

TJournalRef TJournal::ticket(qint64 journal_id) {
    return std::make_shared<const TJournalTicket>(journal_id, [this](qint64 id) { done(id); });
}

void TJournal::passed(const char* point) {
    if (point_hook_)
        point_hook_(point);
}

// A telegram of a journaled read is taken over: its row now keeps it as accepted, and the item
// carries the read's ticket on. Without a read row (or when it cannot be rewritten) the telegram
// gets a row of its own.
TJournalRef TJournal::accept(const TJournalTelegram& telegram, TJournalRef read) {
    if (!spool_.isOpen())
        return {}; // the start said so: a crash loses every request
    const QString kind = journal_kind(telegram);
    const QByteArray text = journal_text(telegram);
    if (read) {
        if (spool_.journal_rewrite(read->id(), kind, text)) {
            passed("accepted");
            return read;
        }
    }
    const qint64 id = spool_.journal_add(kind, text, QDateTime::currentMSecsSinceEpoch());
    if (id == 0) {
        ctx_.writelog(
            QStringLiteral(
                "!!! Journal: Telegramm nicht geschrieben, ein Absturz vor dem Spool verliert es: %1")
                .arg(kind));
        return {};
    }
    auto accepted = ticket(id);
    passed("accepted");
    return accepted;
}

template <class T> T journaled(TPipelineContext& ctx, T telegram, TJournalRef read) {
    telegram.Fjournal = ctx.journal().accept(telegram, std::move(read));
    return telegram;
}

template TPOCSAG_QueueObject journaled(TPipelineContext&, TPOCSAG_QueueObject, TJournalRef);
template TZVEI_QueueObject journaled(TPipelineContext&, TZVEI_QueueObject, TJournalRef);
template TFMS_QueueObject journaled(TPipelineContext&, TFMS_QueueObject, TJournalRef);
template TSDS_QueueObject journaled(TPipelineContext&, TSDS_QueueObject, TJournalRef);
template TMQTT_QueueObject journaled(TPipelineContext&, TMQTT_QueueObject, TJournalRef);
template TIOW_In_QueueObject journaled(TPipelineContext&, TIOW_In_QueueObject, TJournalRef);

std::vector<TJournalRef> TJournal::read(const std::vector<TJournalTelegram>& telegrams) {
    std::vector<TJournalRef> tickets;
    if (telegrams.empty() || !ctx_.pipeline_open() || !spool_.isOpen())
        return tickets;
    std::vector<std::pair<QString, QByteArray>> rows;
    rows.reserve(telegrams.size());
    for (const TJournalTelegram& telegram : telegrams)
        rows.emplace_back(journal_kind(telegram), journal_text(telegram));
    const std::vector<qint64> ids = spool_.journal_add_read(rows, QDateTime::currentMSecsSinceEpoch());
    if (ids.size() != telegrams.size()) {
        ctx_.writelog(QStringLiteral("!!! Journal: %1 gelesene Telegramme nicht geschrieben, ein Absturz "
                                     "vor ihrer Annahme verliert sie")
                          .arg(telegrams.size()));
        return tickets;
    }
    for (const qint64 id : ids)
        tickets.push_back(ticket(id));
    return tickets;
}

void TJournal::request_queued(qint64 journal_id) {
    std::lock_guard lock(mutex_);
    with_requests_.insert(journal_id);
}

void TJournal::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
}

// The last holder of a telegram's ticket let go: its row leaves with the requests noted before
// (in the spool's order). A telegram abandoned by the stop stays open for the next start: one whose
// hand-overs the stop freed unprocessed, and one whose last step found the pipeline closed and
// queued nothing further. A telegram whose step queued its requests while the stop began is done:
// the stop writes those requests, and a replay would send them twice.
void TJournal::done(qint64 journal_id) {
    bool with_requests = false;
    {
        std::lock_guard lock(mutex_);
        with_requests = with_requests_.erase(journal_id) > 0;
        if (closed_)
            return;
    }
    if (!ctx_.pipeline_open() && !with_requests)
        return;
    spool_.journal_done(journal_id);
    passed("forwarded");
}

// What the intakes accepted in the last run and did not see spooled: queued again, oldest first,
// each named by a line; too old or unreadable ones are dropped, each with its line. The
// telegram's double test does not count it against itself: its alarm was not recorded in this run.
// A ZVEI, FMS or SDS telegram is put back into the alarm list with its accepted time (its intake
// recorded it there), so that the same telegram again after the start is a double. A telegram a
// receiver read and its intake had not yet taken goes through that intake again, as if read now.
void TJournal::replay(qint64 max_age_ms, const TJournalReplay& to) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (TBVHTTP_Spool::TJournalEntry& entry : spool_.journal_entries()) {
        const qint64 age_s = std::max<qint64>(0, now - entry.accepted_ms) / 1000;
        auto telegram = journal_telegram(entry.kind, entry.telegram);
        if (!telegram) {
            ctx_.writelog(QStringLiteral("!!! Journal: unlesbares Telegramm #%1 [%2] verworfen")
                              .arg(entry.id)
                              .arg(entry.kind));
            spool_.journal_remove(entry.id);
            continue;
        }
        const QString state =
            journal_is_read(*telegram) ? QStringLiteral("gelesenes") : QStringLiteral("angenommenes");
        if (now - entry.accepted_ms >= max_age_ms) {
            ctx_.writelog(QStringLiteral("!!! Journal: %1 Telegramm älter als %2 verworfen, Alter %3 s: %4")
                              .arg(state, age_limit_text(max_age_ms))
                              .arg(age_s)
                              .arg(journal_about(*telegram)));
            spool_.journal_remove(entry.id);
            continue;
        }
        ctx_.writelog(QStringLiteral("!! Journal: %1 Telegramm wird erneut verarbeitet, Alter %2 s: %3")
                          .arg(state)
                          .arg(age_s)
                          .arg(journal_about(*telegram)));
        const QDateTime accepted = QDateTime::fromMSecsSinceEpoch(entry.accepted_ms);
        if (const PAlarmData record = to.alarm_record(*telegram, accepted))
            ctx_.alarm_list().add(record);
        journal_replay(std::move(*telegram), ticket(entry.id), accepted, ctx_, to);
    }
}
