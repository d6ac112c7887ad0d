#pragma once
// A telegram's row in the journal of accepted telegrams (the request spool's file), carried with
// the telegram through the hand-overs it leads to. When the last holder lets go (its last
// hand-over has been taken and its requests are queued) the row is noted done, to be deleted in
// the transaction that spools those requests.
//
// An item pushed while the dispatcher runs a step for a journaled item takes that item's ticket
// (`TLockedQueue::push` and `TLockedList::push`, for items with an `Fjournal` member): the
// search's and the forwarding's hand-overs, and the delayed IO-Warrior alarms, need not pass it on
// by hand.

#include <QtGlobal>
#include <functional>
#include <memory>
#include <utility>

class TJournalTicket {
public:
    TJournalTicket(qint64 id, std::function<void(qint64)> done) : id_(id), done_(std::move(done)) {}
    ~TJournalTicket() {
        if (done_)
            done_(id_);
    }
    TJournalTicket(const TJournalTicket&) = delete;
    TJournalTicket& operator=(const TJournalTicket&) = delete;

    qint64 id() const { return id_; }

private:
    qint64 id_;
    std::function<void(qint64)> done_;
};

using TJournalRef = std::shared_ptr<const TJournalTicket>;

// The ticket of the item whose step runs in this thread (none outside a step).
inline thread_local TJournalRef current_journal_ticket;

// An item with a ticket member pushed without a ticket takes the current one.
template <class T> void inherit_journal_ticket(T& item) {
    if constexpr (requires { item.Fjournal; }) {
        if (!item.Fjournal)
            item.Fjournal = current_journal_ticket;
    }
}

// Sets the current ticket for one step and restores the one before.
class TJournalScope {
public:
    explicit TJournalScope(TJournalRef ticket)
        : before_(std::exchange(current_journal_ticket, std::move(ticket))) {}
    ~TJournalScope() { current_journal_ticket = std::move(before_); }
    TJournalScope(const TJournalScope&) = delete;
    TJournalScope& operator=(const TJournalScope&) = delete;

private:
    TJournalRef before_;
};
