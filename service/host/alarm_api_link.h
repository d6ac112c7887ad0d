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
// The journal of accepted telegrams (service/core/journal/journal.h) lives in the same file: this
// object holds it beside the spool and has it replayed at the start, after the spooled requests.

#include "service/core/journal/journal.h"
#include "service/host/guarded_timer.h"

#include <QHash>
#include <QString>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>

class TBVWinService;
class TBV_HTTPThread;
class TBVHTTP_Spool;
struct TBVHTTP_Settings;
struct TBVHTTP_QueueObject;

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
    // The journal in the spool's file (the pipeline context's journal()).
    TJournal& journal() { return journal_; }
    // The spool file in the program directory.
    QString spool_file() const;

private:
    void hand_over();
    void wake();
    void spool_request(TBVHTTP_QueueObject& request);
    void open_spool();
    void requeue_spooled(qint64 max_age_ms);
    void log_unspooled(const TBVHTTP_QueueObject& request, const QString& error);
    void stop_point(const char* point);

    TBVWinService& svc_;
    std::unique_ptr<TBVHTTP_Spool> spool_;
    TJournal journal_;
    std::atomic<bool> wake_pending_{false};
    // The spool rows of the last run not yet handed over (main thread), each with the time on
    // bvhttp_steady_ms that its request's age counts from; none when the age is not known.
    QHash<qint64, std::optional<qint64>> last_run_;
    const QString stop_at_; // the test seam's point, empty without it
    std::atomic<bool> stop_fired_{false};
};
