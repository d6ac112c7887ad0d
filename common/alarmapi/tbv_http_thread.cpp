#include "common/alarmapi/tbv_http_thread.h"

#include "common/alarmapi/api_key_masking.h"
#include "common/alarmapi/bvhttp_events.h"
#include "common/alarmapi/bvhttp_sender.h"
#include "common/alarmapi/bvhttp_spool.h"
#include "common/alarmapi/bvhttp_variant_lines.h"
#include "common/http/curl_post.h"
#include "common/platform/thread_end.h"
#include "common/platform/tsan_annotations.h"

#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <vector>

// One sender: a thread that runs one attempt at a time and the libcurl handle it keeps.
class TBVHTTP_Worker {
public:
    explicit TBVHTTP_Worker(int number) : context(std::make_unique<QObject>()) {
        thread.setObjectName(QStringLiteral("BVHTTP%1").arg(number));
        context->moveToThread(&thread);
        bv_mark_thread_end(thread);
    }
    QThread thread;
    std::unique_ptr<QObject> context; // lives in the thread; runs the attempts there
    TCurlSession session;
    bool busy = false; // under the client's state lock
};

// One request from its hand-over to its end, with what its attempts have found so far.
struct TBVHTTP_Flight {
    std::unique_ptr<TBVHTTP_QueueObject> request;
    bool prepared = false; // in the sender: body and attachments are set
    QByteArray body;
    TBVHTTP_Attachments attachments;
    int attempts_made = 0;
    bool unclear = false;       // an attempt ended without an answer after the API read the request
    bool sms_done = false;      // the SMS fallback ran (at most once per request)
    QString last_error;         // why the last attempt failed
    qint64 last_attempt_ms = 0; // the end of the last attempt, on the monotonic clock
    qint64 age_from_ms = 0;     // where its age counts from: the end of its delay, on the monotonic clock
};

QString request_group_key(const TBVHTTP_QueueObject& request) {
    return request.Fapi_key.trimmed() + QLatin1Char('\n') + request.Fgruppenkuerzel;
}

TBV_HTTPThread::TBV_HTTPThread(const TBVHTTP_Settings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_ca_file(qEnvironmentVariable("BVWINS_CA_FILE")) {}

TBV_HTTPThread::~TBV_HTTPThread() {
    stop();
}

qint64 TBV_HTTPThread::now_ms() const {
    return bvhttp_steady_ms();
}

void TBV_HTTPThread::start() {
    if (m_started || m_stopped.load())
        return;
    m_started = true;
    if (!m_ca_file.isEmpty())
        emit Logging(QStringLiteral("BVWINS_CA_FILE:[%1]").arg(m_ca_file));
}

int TBV_HTTPThread::senders() const {
    std::lock_guard lock(m_state_mutex);
    return int(m_workers.size());
}

// A free sender, or a new one while there are fewer than the cap; none after the stop.
TBVHTTP_Worker* TBV_HTTPThread::free_worker_locked() {
    if (m_stopped.load())
        return nullptr;
    for (const auto& worker : m_workers)
        if (!worker->busy)
            return worker.get();
    if (int(m_workers.size()) >= m_max_senders)
        return nullptr;
    m_workers.push_back(std::make_unique<TBVHTTP_Worker>(int(m_workers.size()) + 1));
    m_workers.back()->thread.start();
    return m_workers.back().get();
}

bool TBV_HTTPThread::can_take_locked(const TBVHTTP_QueueObject& request) const {
    return !m_stopped.load() && !m_groups_busy.contains(request_group_key(request));
}

bool TBV_HTTPThread::canTake(const TBVHTTP_QueueObject& request) const {
    std::lock_guard lock(m_state_mutex);
    return can_take_locked(request);
}

bool TBV_HTTPThread::send(std::unique_ptr<TBVHTTP_QueueObject> request) {
    if (!request)
        return false;
    start();
    if (m_send_seam)
        m_send_seam();
    std::lock_guard lock(m_state_mutex);
    if (m_stopped.load())
        return false;
    if (request->Frequest_id.isEmpty())
        request->Frequest_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto flight = std::make_shared<TBVHTTP_Flight>();
    flight->request = std::move(request);
    // The wall clock plays no part here: a step of it (NTP after a start without a battery clock)
    // neither ages a request nor makes it younger.
    flight->age_from_ms =
        flight->request->queued_steady_ms + qint64(std::max(0, flight->request->Fdelay)) * 1000;
    ++m_active;
    const QString group = request_group_key(*flight->request);
    if (m_groups_busy.contains(group)) {
        // Its group's request is under way: this one follows it.
        m_behind[group].push_back(flight);
        return true;
    }
    m_groups_busy.insert(group);
    begin_locked(flight);
    return true;
}

void TBV_HTTPThread::begin_locked(const TRequestRef& flight) {
    const int delay = flight->request->Fdelay;
    if (delay <= 0) {
        m_ready.push_back(flight);
        dispatch_ready_locked();
        return;
    }
    // The delay runs on a timer here: it holds its group, but no sender and no other request.
    emit Logging(request_tag(*flight->request) + QStringLiteral("Verzögerung:%1 Sekunden").arg(delay));
    wait_locked(flight, TWaitKind::Delay, qint64(delay) * 1000);
}

void TBV_HTTPThread::wait_locked(const TRequestRef& flight, TWaitKind kind, qint64 ms) {
    const quint64 token = m_next_token++;
    m_waiting.emplace(token, TWait{flight, kind, now_ms() + ms});
    QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(0, ms)), this,
                       [this, token] { wait_over(token); });
}

void TBV_HTTPThread::wait_over(quint64 token) {
    std::lock_guard lock(m_state_mutex);
    const auto it = m_waiting.find(token);
    if (it == m_waiting.end())
        return;
    m_ready.push_back(it->second.flight);
    m_waiting.erase(it);
    dispatch_ready_locked();
}

// A request of this API was delivered, so the API answers again: each later attempt waiting goes
// now, or one pause after its last attempt when that was sooner ago (a request the API refuses
// for a reason of its own is not run at the pace of the others' successes).
void TBV_HTTPThread::api_back_locked() {
    const qint64 now = now_ms();
    const qint64 pause_ms = qint64(std::max(0, m_settings.retry_seconds)) * 1000;
    std::vector<std::pair<TRequestRef, qint64>> sooner;
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        const qint64 due = std::max(now, it->second.flight->last_attempt_ms + pause_ms);
        if (it->second.kind != TWaitKind::Later || due >= it->second.due_ms) {
            ++it;
            continue;
        }
        sooner.emplace_back(it->second.flight, due - now);
        it = m_waiting.erase(it);
    }
    for (const auto& [flight, ms] : sooner) {
        emit Logging(
            request_tag(*flight->request) +
            QStringLiteral("API antwortet wieder: nächster Versuch in %1 Sekunden").arg((ms + 999) / 1000));
        wait_locked(flight, TWaitKind::Later, ms);
    }
}

// Requests waiting for a sender go, in their order, while a sender is free or can be made.
void TBV_HTTPThread::dispatch_ready_locked() {
    while (!m_stopped.load() && !m_ready.empty()) {
        TBVHTTP_Worker* worker = free_worker_locked();
        if (!worker)
            return;
        run_on(*worker, m_ready.front());
        m_ready.pop_front();
    }
}

void TBV_HTTPThread::run_on(TBVHTTP_Worker& worker, const TRequestRef& flight) {
    worker.busy = true;
    TBVHTTP_Worker* w = &worker;
    QMetaObject::invokeMethod(worker.context.get(),
                              bv_handed_over([this, w, flight] { run_attempt(*w, flight); }),
                              Qt::QueuedConnection);
}

void TBV_HTTPThread::stop() {
    {
        // Under the lock: a hand-over to a sender is either done before or never starts, and no
        // sender is made afterwards.
        std::lock_guard lock(m_state_mutex);
        if (m_stopped.exchange(true))
            return;
    }
    if (m_settings.debug_level > 1)
        emit Logging(QStringLiteral("DoTerminate"));
    m_abort.request();
    for (auto& worker : m_workers)
        worker->thread.quit();
    for (auto& worker : m_workers) {
        worker->thread.wait();
        bv_thread_waited(worker->thread);
        worker->context.reset();
    }
    // Requests waiting for their delay, a pause, a sender or their group end unsent.
    std::vector<TRequestRef> abandoned;
    {
        std::lock_guard lock(m_state_mutex);
        for (auto& [token, wait] : m_waiting)
            abandoned.push_back(wait.flight);
        m_waiting.clear();
        abandoned.insert(abandoned.end(), m_ready.begin(), m_ready.end());
        m_ready.clear();
        for (auto& [group, behind] : m_behind)
            abandoned.insert(abandoned.end(), behind.begin(), behind.end());
        m_behind.clear();
    }
    for (const auto& flight : abandoned)
        end_request(*flight->request, int(TBVHTTP_Outcome::Aborted));
    if (m_settings.debug_level > 1)
        emit Logging(QStringLiteral("DoTerminate ende"));
}

// The group goes on with the request that waits behind this one, if any.
void TBV_HTTPThread::end_request(const TBVHTTP_QueueObject& request, int outcome) {
    {
        std::lock_guard lock(m_state_mutex);
        const QString group = request_group_key(request);
        const auto it = m_behind.find(group);
        if (!m_stopped.load() && it != m_behind.end() && !it->second.empty()) {
            const TRequestRef next = it->second.front();
            it->second.pop_front();
            if (it->second.empty())
                m_behind.erase(it);
            begin_locked(next);
        } else {
            m_groups_busy.remove(group);
        }
    }
    --m_active;
    emit requestFinished(outcome == int(TBVHTTP_Outcome::Delivered));
    emit requestEnded(request.spool_id, outcome);
}

TBVHTTP_Events TBV_HTTPThread::events() {
    TBVHTTP_Events events;
    events.Logging = [this](const QString& text) { emit Logging(text); };
    events.SendSMS = [this](const QString& text, const QString& alarm, bool later) {
        emit SendSMS(text, alarm, later);
    };
    events.SendEventIds = [this](const QString& ident, const QStringList& ids) {
        emit SendEventIds(ident, ids);
    };
    events.SendEventFile = [this](const QString& eventid, const QString& fileid, const QString& filename,
                                  const QString& extension, const QString& data) {
        emit SendEventFile(eventid, fileid, filename, extension, data);
    };
    events.Error = [this](int code, const QString& key) { emit Error(code, key); };
    events.On_bv_apikey_success = [this](const QString& key) { emit On_bv_apikey_success(key); };
    events.On_bv_apikey_error = [this](int code, const QString& key) { emit On_bv_apikey_error(code, key); };
    events.On_bv_action_groups = [this](const QStringList& groups) { emit On_bv_action_groups(groups); };
    events.On_http_error = [this](const QString& text) { emit On_http_error(text); };
    events.On_http_success = [this] { emit On_http_success(); };
    return events;
}

// One attempt, in the sender's thread; what follows is decided in the owner's thread. A request at
// or past its age limit gets this attempt too (it may have waited behind its group): the API may
// take it.
void TBV_HTTPThread::run_attempt(TBVHTTP_Worker& worker, const TRequestRef& flight) {
    const TBVHTTP_Events sender_events = events();
    TBVHTTP_Sender sender(m_settings, m_ca_file, sender_events, m_abort, &worker.session);
    const TBVHTTP_QueueObject& request = *flight->request;
    TBVHTTP_AttemptResult result;
    QList<TUpdateFile> downloads;
    try {
        if (!flight->prepared) {
            flight->attachments = m_lists.attachments();
            flight->body = sender.prepare(request, flight->attachments);
            flight->prepared = true;
        }
        // One attempt is always made: a request must never count as sent without being sent.
        const int attempts = m_settings.retries > 0 ? m_settings.retries : 1;
        result = sender.attempt(request, flight->body, flight->attempts_made + 1, attempts,
                                flight->attachments, &downloads);
    } catch (const std::exception& e) {
        sender.log_for(request, send_failure_line(m_settings.variant, QString::fromUtf8(e.what())));
        result.error = QString::fromUtf8(e.what());
    }
    if (result.outcome != TBVHTTP_Outcome::Aborted)
        ++flight->attempts_made;
    if (result.outcome == TBVHTTP_Outcome::Failed)
        flight->last_error = result.error;
    flight->unclear = flight->unclear || result.unclear;
    if (m_spool && result.outcome == TBVHTTP_Outcome::Delivered)
        m_spool->remove(request.spool_id);
    if (!downloads.isEmpty())
        m_lists.add_downloads(downloads);
    TBVHTTP_Worker* w = &worker;
    QMetaObject::invokeMethod(this,
                              bv_handed_over([this, w, flight, result] { attempt_done(w, flight, result); }),
                              Qt::QueuedConnection);
}

// In the owner's thread: the request is delivered, waits for its next attempt, or is given up. The
// age limit ends a request only after a failed attempt that ended at or past it; a next attempt
// that would fall after the limit goes at the limit instead, so the API is tried once more there.
void TBV_HTTPThread::attempt_done(TBVHTTP_Worker* worker, const TRequestRef& flight,
                                  const TBVHTTP_AttemptResult& result) {
    const TBVHTTP_QueueObject& request = *flight->request;
    const TBVHTTP_Events sender_events = events();
    TBVHTTP_Sender sender(m_settings, m_ca_file, sender_events, m_abort);
    const int attempts = m_settings.retries > 0 ? m_settings.retries : 1;
    flight->last_attempt_ms = now_ms();
    const qint64 age_ms = flight->last_attempt_ms - flight->age_from_ms;
    const qint64 age_s = std::max<qint64>(0, age_ms) / 1000;
    qint64 pause_ms = -1; // to the next attempt; -1: the request ends
    TWaitKind kind = TWaitKind::Pause;
    if (result.outcome == TBVHTTP_Outcome::Delivered) {
        if (flight->attempts_made > 1)
            sender.delivered_late(request, flight->attempts_made, age_s);
    } else if (result.outcome == TBVHTTP_Outcome::Failed && !m_stopped.load()) {
        const bool limited = m_settings.max_age_seconds > 0;
        const qint64 left_ms = qint64(m_settings.max_age_seconds) * 1000 - age_ms;
        if (limited && left_ms <= 0) {
            // The attempt ran at or past the age limit: no further one, inside the configured ones too.
        } else if (flight->attempts_made < attempts) {
            pause_ms = qint64(std::max(0, m_settings.retry_seconds)) * 1000;
        } else if (limited) {
            pause_ms = qint64(m_settings.later_pause_seconds(flight->attempts_made - attempts + 1)) * 1000;
            kind = TWaitKind::Later;
        }
        if (limited && pause_ms >= 0)
            pause_ms = std::min(pause_ms, left_ms); // the last attempt goes at the limit
        if (pause_ms < 0) {
            sender.give_up(request, flight->attempts_made, age_s, flight->unclear);
            if (m_spool)
                m_spool->remove(request.spool_id);
        }
        // The SMS fallback follows the configured attempts, whether or not later ones follow, or
        // the giving up before them; once per request.
        if (!flight->sms_done && (flight->attempts_made >= attempts || pause_ms < 0)) {
            flight->sms_done = true;
            sender.attempts_ran_out(request, flight->attempts_made, flight->unclear, flight->last_error,
                                    pause_ms >= 0);
        }
        if (pause_ms >= 0)
            sender.log_for(request, QStringLiteral("warte %1 Sekunden").arg((pause_ms + 999) / 1000));
    }
    {
        std::lock_guard lock(m_state_mutex);
        worker->busy = false;
        if (pause_ms >= 0 && !m_stopped.load())
            wait_locked(flight, kind, pause_ms);
        if (result.outcome == TBVHTTP_Outcome::Delivered)
            api_back_locked();
        // A request whose wait is over takes the free sender before anything new is handed over.
        dispatch_ready_locked();
    }
    if (pause_ms < 0 || m_stopped.load())
        end_request(request, int(m_stopped.load() && result.outcome != TBVHTTP_Outcome::Delivered
                                     ? TBVHTTP_Outcome::Aborted
                                     : result.outcome));
}

void TBV_HTTPThread::insertFaxFile(const QString& filename, const QString& filedata_base64) {
    m_lists.insertFaxFile(filename, filedata_base64);
}

void TBV_HTTPThread::insertUpdateFile(const QString& filename, const QString& version, int channel) {
    m_lists.insertUpdateFile(filename, version, channel);
}

void TBV_HTTPThread::clearUpdateFileList() {
    m_lists.clearUpdateFileList();
}

QList<TUpdateFile> TBV_HTTPThread::downloadList() const {
    return m_lists.downloadList();
}

void TBV_HTTPThread::clearDownloadFileList() {
    m_lists.clearDownloadFileList();
}
