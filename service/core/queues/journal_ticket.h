#pragma once
// A telegram's row in the journal of accepted telegrams (service/core/journal/journal.h), carried
// with the telegram through the hand-overs it leads to. When the last holder lets go (its last
// hand-over has been taken and its requests are queued) the row is noted done, to be deleted in
// the transaction that spools those requests. It sits with the queues that carry it, below the
// journal.
//
// The ticket travels in the items (`Fjournal`) and as an argument: whoever makes a follow-on item
// from the item it handles copies that item's ticket into it, and a request queued for it names
// its row (`journal_id`). Nothing carries a ticket implicitly, so an item pushed from another
// thread while a step runs never takes that step's ticket.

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

// The row a ticket stands for, 0 for none: what a request queued for the telegram names.
inline qint64 journal_id(const TJournalRef& ticket) {
    return ticket ? ticket->id() : 0;
}
