#pragma once
// The service's link to its alarm-API client: the client (created in the first stretch of the
// start, ended among the last workers at the stop), its settings and events, the request spool,
// and the send side that hands queued requests to the client. The main thread never waits for a
// request. A request is handed over as soon as the client can take it: when it is queued, when
// the client has finished one, and on the send timer (100 ms) as the fallback, which runs only
// while requests are queued. The service owns this object and lives as long.
//
// Every request is noted in the spool (its own SQLite file in the program directory) when it is
// queued and removed once the client is done with it; the spool's writer thread writes it in the
// background, beside the transfer, so neither the dispatcher nor a thread holding the
// configuration database's lock waits for the disk. A stop writes what is noted and keeps what is
// spooled; the next start sends what is younger than the
// age limit ([traffic] spool_max_age, 10 minutes) first and drops the rest with a "!!!" line. A
// spool file that cannot serve is moved aside and replaced; without any spool, every request
// queued gets a "!!!" line of its own.
//
// The journal of accepted telegrams lives in the same file: an intake writes a row when it accepts
// a telegram; the row is deleted in the transaction that writes the telegram's requests (or a
// later one), so it stays exactly as long as they are not on the disk. A receiver that journals its reads
// writes the rows of each read in one transaction (synced by the spool's writer beside it) before it hands
// any telegram on; the intake that accepts one rewrites its row to the accepted form, and the row of a
// telegram the intake drops goes with the next commit. The start queues the open rows again for their
// searches (a read telegram not yet accepted goes through its intake again), before any receiver runs, each
// with a line; rows older than the age limit are dropped with a "!!!" line. A replayed ZVEI, FMS or SDS
// telegram is put back into the alarm list with its accepted time, so a repeat within the double window is a
// double.

#include "service/core/queues/journal_ticket.h"
#include "service/host/guarded_timer.h"

#include <QSet>
#include <QString>
#include <QTimer>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_set>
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
    // without a spool). `read`: the row its receiver wrote at the read (journal_read), which the
    // accepted form replaces. Any thread.
    TJournalRef journal_accept(const QString& kind, const QByteArray& telegram, TJournalRef read);
    // A receiver's read: the rows of its telegrams in one transaction (the spool's writer syncs it) and their
    // tickets, in order (none without a spool, while the pipeline is closed, or when the write failed, with a
    // line). Any thread.
    std::vector<TJournalRef> journal_read(const std::vector<std::pair<QString, QByteArray>>& telegrams);
    // The spool file in the program directory.
    QString spool_file() const;

private:
    void hand_over();
    void wake();
    void spool_request(TBVHTTP_QueueObject& request);
    void open_spool();
    void requeue_spooled(qint64 max_age_ms);
    void replay_journal(qint64 max_age_ms);
    void journal_done(qint64 journal_id);
    TJournalRef journal_ticket(qint64 journal_id);
    void replay_iow_input(TIOW_In_QueueObject input);
    void log_unspooled(const TBVHTTP_QueueObject& request, const QString& error);
    void stop_point(const char* point);

    TBVWinService& svc_;
    std::unique_ptr<TBVHTTP_Spool> spool_;
    std::atomic<bool> wake_pending_{false};
    QSet<qint64> last_run_; // spool rows of the last run not yet handed over (main thread)
    // Journal rows whose telegram queued requests, until its ticket is let go; and whether the
    // stop has come past the last step (journal_done).
    std::mutex journal_mutex_;
    std::unordered_set<qint64> with_requests_;
    bool journal_final_ = false;
    const QString stop_at_; // the test seam's point, empty without it
    std::atomic<bool> stop_fired_{false};
};
