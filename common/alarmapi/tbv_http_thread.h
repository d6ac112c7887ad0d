#pragma once
// The alarm-API client: runs any number of requests at once, each attempt in a sender thread of
// its own with the attempts, pauses and host order of its settings, and reports through Qt
// signals. Connected in the owner's thread, the signals arrive there queued, so sending never
// blocks the owner. Connect them with a receiver or context object that lives in the owner's
// thread (a bare lambda would run in a sender's thread). send(), canTake(), stop() and start()
// belong to the owner's thread.
//
// A group's requests (API key and group) never overtake each other: one request per group is
// under way or waits; a later one of that group waits behind it. Senders are made when no free
// one is there, up to a cap far above the groups of one alarm, so a hung group holds only
// itself; at the cap a request waits, in its order, for the next free sender. The delay, the
// pause between attempts and the pause before a later attempt are timers of the owner's thread,
// so a waiting request holds no sender. A request whose attempts ran out goes on being tried
// every 3 pauses until it is delivered or past the settings' age limit; a request delivered starts
// every later attempt that waits at once (the API is back). The age counts from the end of the
// request's delay on the monotonic clock (a step of the wall clock changes nothing); a request is
// dropped only after a failed attempt that ended at or past its limit: an attempt that would fall
// after the limit goes at the limit instead, and a request that reached its limit while it waited
// (behind its group, for a sender) still gets its attempt. Each sender keeps one libcurl handle
// (connections, CA store) from one attempt to the next.

#include "common/alarmapi/abort_flag.h"
#include "common/alarmapi/bvhttp_events.h"
#include "common/alarmapi/bvhttp_file_lists.h"
#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/http/bvhttp_settings.h"
#include "common/update/update_file.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TBVHTTP_Spool;
class TBVHTTP_Worker;
struct TBVHTTP_Flight;
struct TBVHTTP_AttemptResult;

// The key that orders a request among the others: its API key and its group.
QString request_group_key(const TBVHTTP_QueueObject& request);

class TBV_HTTPThread : public QObject {
    Q_OBJECT
public:
    // Senders at the most: far above the groups of one alarm.
    static constexpr int kMaxSenders = 64;

    explicit TBV_HTTPThread(const TBVHTTP_Settings& settings, QObject* parent = nullptr);
    ~TBV_HTTPThread() override;

    // Starts the workers; send() starts them too. Logs BVWINS_CA_FILE once when it is set.
    void start();
    // Whether a request of this group goes on at once: not stopped and no request of its group
    // under way or waiting. The owner keeps later requests of a busy group in its own queue.
    bool canTake(const TBVHTTP_QueueObject& request) const;
    // Hands one request over; false (and the request dropped) only after the stop. A request
    // whose group is busy waits behind the group's request, one that finds no free sender waits
    // for one, each in its order. requestFinished() and requestEnded() follow the request's other
    // signals.
    bool send(std::unique_ptr<TBVHTTP_QueueObject> request);
    // A request is under way or waits for its delay.
    bool isBusy() const { return m_active.load() > 0; }
    // Requests under way or waiting for their delay.
    int active() const { return m_active.load(); }
    // Aborts every transfer, pause and delay under way and ends the workers; no request is sent
    // afterwards. The requests abandoned end with TBVHTTP_Outcome::Aborted and keep their rows.
    void stop();

    const TBVHTTP_Settings& settings() const { return m_settings; }
    // Senders made so far.
    int senders() const;
    // Tests: fewer senders at the most (before the first send()), and a call that send() makes
    // before it takes its lock, so that a test can act between the owner's canTake() and send().
    void setMaxSenders(int count) { m_max_senders = count; }
    void setSendSeam(std::function<void()> seam) { m_send_seam = std::move(seam); }
    // The spool whose rows the client removes as soon as it is done with a request (a delivered
    // one in the worker's thread, so no delivered request outlives its row's removal); a request
    // abandoned by the stop keeps its row. Set before the first send().
    void setSpool(TBVHTTP_Spool* spool) { m_spool = spool; }

    // The fax of the following group alarms (sent as "pdf_filename", "pdf_filedata").
    void insertFaxFile(const QString& filename, const QString& filedata_base64);
    // The file list of the following update requests.
    void insertUpdateFile(const QString& filename, const QString& version, int channel);
    void clearUpdateFileList();
    // The files an update reply offered.
    QList<TUpdateFile> downloadList() const;
    void clearDownloadFileList();

signals:
    void Logging(const QString& text);
    // alarm: how log lines name the alarm (source, group, masked key)
    // later: later attempts follow, the alarm is not given up yet
    void SendSMS(const QString& text, const QString& alarm, bool later);
    void SendEventIds(const QString& ident, const QStringList& eventids);
    void SendEventFile(const QString& eventid, const QString& fileid, const QString& filename,
                       const QString& fileextension, const QString& filedata);
    void Error(int errorcode, const QString& apikey);
    void On_bv_apikey_success(const QString& apikey);
    void On_bv_apikey_error(int errorcode, const QString& apikey);
    void On_bv_action_groups(const QStringList& groups);
    void On_http_error(const QString& errortext);
    void On_http_success();
    // The request has ended: delivered is true when a reply was received and read.
    void requestFinished(bool delivered);
    // Right after requestFinished: the request's spool row and how it ended (TBVHTTP_Outcome).
    void requestEnded(qint64 spool_id, int outcome);

private:
    using TRequestRef = std::shared_ptr<TBVHTTP_Flight>;
    // What a waiting request waits for.
    enum class TWaitKind { Delay, Pause, Later };
    struct TWait {
        TRequestRef flight;
        TWaitKind kind;
        qint64 due_ms; // on the monotonic clock (bvhttp_steady_ms)
    };

    bool can_take_locked(const TBVHTTP_QueueObject& request) const;
    // The request holds its group now: it waits for its delay or goes to a sender.
    void begin_locked(const TRequestRef& flight);
    void dispatch_ready_locked();
    void run_on(TBVHTTP_Worker& worker, const TRequestRef& flight);
    void run_attempt(TBVHTTP_Worker& worker, const TRequestRef& flight);
    void attempt_done(TBVHTTP_Worker* worker, const TRequestRef& flight, const TBVHTTP_AttemptResult& result);
    // The request waits `ms` on a timer of the owner's thread, then for a sender.
    void wait_locked(const TRequestRef& flight, TWaitKind kind, qint64 ms);
    void wait_over(quint64 token);
    // The API answered: later attempts waiting go now, no sooner than a pause after their last.
    void api_back_locked();
    void end_request(const TBVHTTP_QueueObject& request, int outcome);
    TBVHTTP_Events events();
    TBVHTTP_Worker* free_worker_locked();
    qint64 now_ms() const;

    const TBVHTTP_Settings m_settings;
    QString m_ca_file;
    TAbortFlag m_abort;
    TBVHTTP_Spool* m_spool = nullptr;
    int m_max_senders = kMaxSenders;
    std::function<void()> m_send_seam;
    std::vector<std::unique_ptr<TBVHTTP_Worker>> m_workers; // grows under the state lock
    std::atomic<int> m_active{0};
    bool m_started = false;
    std::atomic<bool> m_stopped{false};
    // The service stops the client from a thread of its own: this lock guards what the owner's
    // thread and the stop both touch.
    mutable std::mutex m_state_mutex;
    QSet<QString> m_groups_busy;                         // groups under way or waiting
    std::map<QString, std::deque<TRequestRef>> m_behind; // handed over while their group was busy
    std::map<quint64, TWait> m_waiting;                  // waiting for a timer of the owner
    std::deque<TRequestRef> m_ready;                     // waiting for a sender
    quint64 m_next_token = 1;

    TBVHTTP_FileLists m_lists;
};
