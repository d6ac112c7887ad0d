#pragma once
// The alarm-API client: runs up to four requests at once, each in a worker thread of its own with
// the attempts, pauses and host order of its settings, and reports through Qt signals. Connected
// in the owner's thread, the signals arrive there queued, so sending never blocks the owner.
// Connect them with a receiver or context object that lives in the owner's thread (a bare lambda
// would run in a worker's thread). send(), canTake(), stop() and start() belong to the owner's
// thread.
//
// A group's requests (API key and group) never overtake each other: while one of them is under
// way or waits, the next one of that group is not taken. A worker runs one attempt at a time; the
// delay, the pause between attempts and the pause before a later attempt are timers of the
// owner's thread, so a waiting request holds no worker. A request whose attempts ran out goes on
// being tried at growing pauses until it is delivered or older than the settings' age limit. Each
// worker keeps one libcurl handle (connections, CA store) from one attempt to the next.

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
#include <array>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

class TBVHTTP_Spool;
class TBVHTTP_Worker;
struct TBVHTTP_Flight;
struct TBVHTTP_AttemptResult;

// The key that orders a request among the others: its API key and its group.
QString request_group_key(const TBVHTTP_QueueObject& request);

class TBV_HTTPThread : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxInFlight = 4;

    explicit TBV_HTTPThread(const TBVHTTP_Settings& settings, QObject* parent = nullptr);
    ~TBV_HTTPThread() override;

    // Starts the workers; send() starts them too. Logs BVWINS_CA_FILE once when it is set.
    void start();
    // Whether send() takes this request now: not stopped, no request of its group under way or
    // waiting, and a worker free (a request with a delay needs none until its delay is over).
    bool canTake(const TBVHTTP_QueueObject& request) const;
    // Hands one request over. False (and the request dropped) when canTake() is false.
    // requestFinished() and requestEnded() follow the request's other signals.
    bool send(std::unique_ptr<TBVHTTP_QueueObject> request);
    // A request is under way or waits for its delay.
    bool isBusy() const { return m_active.load() > 0; }
    // Requests under way or waiting for their delay.
    int active() const { return m_active.load(); }
    // Aborts every transfer, pause and delay under way and ends the workers; no request is sent
    // afterwards. The requests abandoned end with TBVHTTP_Outcome::Aborted and keep their rows.
    void stop();

    const TBVHTTP_Settings& settings() const { return m_settings; }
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
    void SendSMS(const QString& text, const QString& alarm);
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

    bool can_take_locked(const TBVHTTP_QueueObject& request) const;
    void dispatch_ready_locked();
    void run_on(TBVHTTP_Worker& worker, const TRequestRef& flight);
    void run_attempt(TBVHTTP_Worker& worker, const TRequestRef& flight);
    void attempt_done(TBVHTTP_Worker* worker, const TRequestRef& flight, const TBVHTTP_AttemptResult& result);
    // The request waits `seconds` on a timer of the owner's thread, then for a worker.
    void wait_locked(const TRequestRef& flight, int seconds);
    void wait_over(quint64 token);
    void end_request(const TBVHTTP_QueueObject& request, int outcome);
    TBVHTTP_Events events();
    TBVHTTP_Worker* free_worker_locked() const;

    const TBVHTTP_Settings m_settings;
    QString m_ca_file;
    TAbortFlag m_abort;
    TBVHTTP_Spool* m_spool = nullptr;
    std::array<std::unique_ptr<TBVHTTP_Worker>, kMaxInFlight> m_workers;
    std::atomic<int> m_active{0};
    bool m_started = false;
    std::atomic<bool> m_stopped{false};
    // The service stops the client from a thread of its own: this lock guards what the owner's
    // thread and the stop both touch.
    mutable std::mutex m_state_mutex;
    QSet<QString> m_groups_busy;              // groups under way or waiting
    std::map<quint64, TRequestRef> m_waiting; // waiting for their delay or pause (a timer of the owner)
    std::deque<TRequestRef> m_ready;          // delay over, waiting for a worker
    quint64 m_next_token = 1;

    TBVHTTP_FileLists m_lists;
};
