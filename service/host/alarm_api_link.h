#pragma once
// The service's link to its alarm-API client: the client (created in the first stretch of the
// start, ended among the last workers at the stop), its settings and events, the request spool,
// and the send side that hands queued requests to the client. The main thread never waits for a
// request. A request is handed over as soon as the client can take it: when it is queued, when
// the client has finished one, and on the send timer (100 ms) as the fallback, which runs only
// while requests are queued. The service owns this object and lives as long.
//
// Every request is written to the spool (its own SQLite file in the program directory) before it
// is handed to the client and removed once the client is done with it. The requests queued in
// the main thread in one pass of the dispatcher are written together, in one transaction synced
// once, before the first of them is handed over; a request queued in another thread is written
// before it is queued. A stop keeps what is spooled; the next start sends what is younger than the
// age limit ([traffic] spool_max_age, 10 minutes) first and drops the rest with a "!!!" line. A
// spool file that cannot serve is moved aside and replaced; without any spool, every request
// queued gets a "!!!" line of its own.
//
// The journal of accepted telegrams lives in the same file: an intake writes a row when it accepts
// a telegram; the row is deleted in the transaction that spools the telegram's requests (or with
// the next one, when it led to none). A receiver that journals its reads writes the rows of each
// read in one synced transaction before it hands any telegram on; the intake that accepts one
// rewrites its row to the accepted form, and the row of a telegram the intake drops goes with the
// next commit. The start queues the open rows again for their searches (a read telegram not yet
// accepted goes through its intake again), before any receiver runs, each with a line; rows older
// than the age limit are dropped with a "!!!" line. A replayed ZVEI, FMS or SDS telegram is put
// back into the alarm list with its accepted time, so a repeat within the double window is a
// double.

#include "service/core/queues/journal_ticket.h"
#include "service/host/guarded_timer.h"

#include <QSet>
#include <QTimer>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class TBVWinService;
class TBV_HTTPThread;
class TBVHTTP_Spool;
struct TBVHTTP_Settings;
struct TBVHTTP_QueueObject;
struct TIOW_In_QueueObject;

class TAlarmApiLink {
public:
    explicit TAlarmApiLink(TBVWinService& service);
    ~TAlarmApiLink();
    TAlarmApiLink(const TAlarmApiLink&) = delete;
    TAlarmApiLink& operator=(const TAlarmApiLink&) = delete;

    std::unique_ptr<TBV_HTTPThread> BVHTTPThread;
    // The send timer (100 ms once the start has run, while requests are queued), in the main thread.
    TGuardedTimer tmr_queue_http;

    // Opens the spool, queues what it kept from the last run, creates and starts the client.
    void create_http_thread();
    // Hands queued requests to the client while it can take them.
    void tmr_queue_httpTimer();
    // The traffic and proxy settings that the client is created with.
    TBVHTTP_Settings set_ini_to_http();
    bool check_ssl_libraries(); // libcurl built with TLS support
    // A start that ends failed: hands over what the last run spooled and waits (at most
    // deadline_ms) until the client is done with it; needs no database.
    void send_spool_before_exit(int deadline_ms);
    // The stop: writes what is queued and not yet spooled, then a line naming how many requests
    // stay spooled for the next start.
    void log_spool_kept();
    // An intake accepted a telegram: its journal row and the ticket that notes it done (none
    // without a spool). Any thread.
    TJournalRef journal_accept(const QString& kind, const QByteArray& telegram);
    // A receiver's read: the rows of its telegrams in one synced transaction and their tickets, in
    // order (none without a spool, while the pipeline is closed, or when the write failed, with a
    // line). Any thread.
    std::vector<TJournalRef> journal_read(const std::vector<std::pair<QString, QByteArray>>& telegrams);
    // The spool file in the program directory.
    QString spool_file() const;

private:
    void hand_over();
    void wake();
    void spool_request(TBVHTTP_QueueObject& request);
    void commit_spool();
    void open_spool();
    void requeue_spooled(qint64 max_age_ms);
    void replay_journal(qint64 max_age_ms);
    void journal_done(qint64 journal_id);
    TJournalRef journal_ticket(qint64 journal_id);
    void replay_iow_input(TIOW_In_QueueObject input);
    void log_unspooled(const TBVHTTP_QueueObject& request, const QString& error);

    TBVWinService& svc_;
    std::unique_ptr<TBVHTTP_Spool> spool_;
    std::atomic<bool> wake_pending_{false};
    QSet<qint64> last_run_; // spool rows of the last run not yet handed over (main thread)
    // Queued in the main thread, written with the next commit_spool(); only the main thread
    // removes queued requests, and it commits before it takes one.
    std::mutex staged_mutex_;
    std::vector<TBVHTTP_QueueObject*> staged_;
};
