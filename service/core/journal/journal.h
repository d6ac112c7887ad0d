#pragma once
// The journal of accepted telegrams, in the request spool's file: an intake writes a row when it
// accepts a telegram; the row is deleted in the transaction that writes the telegram's requests (or
// a later one), so it stays exactly as long as they are not on the disk. A receiver that journals
// its reads writes the rows of each read in one transaction (synced by the spool's writer beside
// it) before it hands any telegram on; the intake that accepts one rewrites its row to the accepted
// form, and the row of a telegram the intake drops goes with the next commit. The start queues the
// open rows again (replay), before any receiver runs, each with a line; rows older than the age
// limit are dropped with a "!!!" line. A replayed ZVEI, FMS or SDS telegram is put back into the
// alarm list with its accepted time, so a repeat within the double window is a double.
//
// The one door to it is the pipeline context's journal(): the intakes accept through `journaled`
// (below), the receivers that journal their reads call read(). Without an open spool
// no journal is kept: no ticket, no row, nothing replayed.

#include "service/core/journal/journal_telegram.h"
#include "service/core/queues/journal_ticket.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <mutex>
#include <unordered_set>
#include <vector>

class TBVHTTP_Spool;
class TPipelineContext;

// How the start's lines name the age limit of spooled requests and journal rows.
QString age_limit_text(qint64 max_age_ms);

class TJournal {
public:
    // `spool`: the file the journal lives in, which outlives the journal.
    TJournal(TPipelineContext& ctx, TBVHTTP_Spool& spool) : ctx_(ctx), spool_(spool) {}
    TJournal(const TJournal&) = delete;
    TJournal& operator=(const TJournal&) = delete;

    // An intake accepted a telegram: its row and the ticket that notes it done (none without a
    // spool). `read`: the row its receiver wrote at the read, which the accepted form replaces.
    // Any thread.
    TJournalRef accept(const TJournalTelegram& telegram, TJournalRef read);
    // A receiver's read: the rows of its telegrams in one transaction (the spool's writer syncs it)
    // and their tickets, in order (none without a spool, while the pipeline is closed, or when the
    // write failed, with a line). Any thread.
    std::vector<TJournalRef> read(const std::vector<TJournalTelegram>& telegrams);
    // A request naming the row `journal_id` is queued: its telegram is one whose requests exist.
    void request_queued(qint64 journal_id);
    // The start: what the last run left open goes its way again (TJournalReplay), oldest first.
    void replay(qint64 max_age_ms, const TJournalReplay& to);
    // The stop has come past the last step: what lets a ticket go from here on is the freeing of
    // the queues, and its row stays open for the next start.
    void close();
    // Called at the points of an alarm's way ("accepted": its row written; "forwarded": its
    // requests queued and its ticket let go); set before the start.
    void set_point_hook(std::function<void(const char* point)> hook) { point_hook_ = std::move(hook); }

private:
    TJournalRef ticket(qint64 journal_id);
    void done(qint64 journal_id);
    void passed(const char* point);

    TPipelineContext& ctx_;
    TBVHTTP_Spool& spool_;
    std::function<void(const char*)> point_hook_;
    // Rows whose telegram queued requests, until its ticket is let go; and whether the stop has
    // come past the last step.
    std::mutex mutex_;
    std::unordered_set<qint64> with_requests_;
    bool closed_ = false;
};

// The intake's accept point: writes the telegram's journal row through the context's journal and
// returns the telegram carrying its ticket (none when the journal is not kept). `read`: the row of
// the read the receiver handed the telegram on with (TJournal::accept).
template <class T> T journaled(TPipelineContext& ctx, T telegram, TJournalRef read = {});
