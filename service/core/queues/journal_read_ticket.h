#pragma once
// The journal row of a telegram a receiver read and is handing on: a receiver that journals its
// reads writes the rows of each read in one synced transaction before it hands any telegram on,
// and hands each telegram on in a scope that makes its row the current read ticket. The intake
// that accepts the telegram takes this row over (its accepted form replaces the read one) instead
// of writing a row of its own; a telegram no intake takes lets its row go with the scope.

#include "service/core/queues/journal_ticket.h"

#include <utility>

// The current read ticket of this thread (none outside a receiver's hand-on).
inline thread_local TJournalRef current_read_ticket;

// Makes a ticket the current read ticket for one hand-on and restores the one before.
class TReadTicketScope {
public:
    explicit TReadTicketScope(TJournalRef ticket)
        : before_(std::exchange(current_read_ticket, std::move(ticket))) {}
    ~TReadTicketScope() { current_read_ticket = std::move(before_); }
    TReadTicketScope(const TReadTicketScope&) = delete;
    TReadTicketScope& operator=(const TReadTicketScope&) = delete;

private:
    TJournalRef before_;
};
