#include "common/alarmapi/tbv_http_thread.h"

#include "common/alarmapi/api_key_masking.h"
#include "common/alarmapi/bvhttp_events.h"
#include "common/alarmapi/bvhttp_sender.h"
#include "common/alarmapi/bvhttp_spool.h"
#include "common/alarmapi/curl_post.h"
#include "common/platform/thread_end.h"
#include "common/platform/tsan_annotations.h"

#include <QThread>
#include <QTimer>
#include <QUuid>

#include <vector>

// One worker: a thread that runs one request at a time and the libcurl handle it keeps.
class TBVHTTP_Worker {
public:
    explicit TBVHTTP_Worker(int number) : context(std::make_unique<QObject>()) {
        thread.setObjectName(QStringLiteral("BVHTTP%1").arg(number));
        context->moveToThread(&thread);
        bv_mark_thread_end(thread);
    }
    QThread thread;
    std::unique_ptr<QObject> context; // lives in the thread; runs the requests there
    TCurlSession session;
    bool busy = false; // under the client's state lock
};

QString request_group_key(const TBVHTTP_QueueObject& request) {
    return request.Fapi_key.trimmed() + QLatin1Char('\n') + request.Fgruppenkuerzel;
}

TBV_HTTPThread::TBV_HTTPThread(const TBVHTTP_Settings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_ca_file(qEnvironmentVariable("BVWINS_CA_FILE")) {
    for (int i = 0; i < kMaxInFlight; ++i)
        m_workers[size_t(i)] = std::make_unique<TBVHTTP_Worker>(i + 1);
}

TBV_HTTPThread::~TBV_HTTPThread() {
    stop();
}

void TBV_HTTPThread::start() {
    if (m_started || m_stopped.load())
        return;
    m_started = true;
    if (!m_ca_file.isEmpty())
        emit Logging(QStringLiteral("BVWINS_CA_FILE:[%1]").arg(m_ca_file));
    for (auto& worker : m_workers)
        worker->thread.start();
}

TBVHTTP_Worker* TBV_HTTPThread::free_worker_locked() const {
    for (const auto& worker : m_workers)
        if (!worker->busy)
            return worker.get();
    return nullptr;
}

bool TBV_HTTPThread::can_take_locked(const TBVHTTP_QueueObject& request) const {
    if (m_stopped.load() || m_groups_busy.contains(request_group_key(request)))
        return false;
    // Requests whose delay is over go first.
    return request.Fdelay > 0 || (m_ready.empty() && free_worker_locked());
}

bool TBV_HTTPThread::canTake(const TBVHTTP_QueueObject& request) const {
    std::lock_guard lock(m_state_mutex);
    return can_take_locked(request);
}

bool TBV_HTTPThread::send(std::unique_ptr<TBVHTTP_QueueObject> request) {
    if (!request)
        return false;
    start();
    std::lock_guard lock(m_state_mutex);
    if (!can_take_locked(*request))
        return false;
    if (request->Frequest_id.isEmpty())
        request->Frequest_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    TRequestRef shared(std::move(request));
    m_groups_busy.insert(request_group_key(*shared));
    ++m_active;
    if (shared->Fdelay <= 0) {
        m_ready.push_back(shared);
        dispatch_ready_locked();
        return true;
    }
    // The delay runs on a timer here: it holds its group, but no worker and no other request.
    emit Logging(QStringLiteral("Verzögerung:%1 Sekunden").arg(shared->Fdelay));
    const quint64 token = m_next_token++;
    m_delayed.emplace(token, shared);
    QTimer::singleShot(std::chrono::seconds(shared->Fdelay), this, [this, token] { delay_over(token); });
    return true;
}

void TBV_HTTPThread::delay_over(quint64 token) {
    std::lock_guard lock(m_state_mutex);
    const auto it = m_delayed.find(token);
    if (it == m_delayed.end())
        return;
    m_ready.push_back(it->second);
    m_delayed.erase(it);
    dispatch_ready_locked();
}

// Requests waiting for a worker go, in their order, while workers are free.
void TBV_HTTPThread::dispatch_ready_locked() {
    while (!m_stopped.load() && !m_ready.empty()) {
        TBVHTTP_Worker* worker = free_worker_locked();
        if (!worker)
            return;
        run_on(*worker, m_ready.front());
        m_ready.pop_front();
    }
}

void TBV_HTTPThread::run_on(TBVHTTP_Worker& worker, const TRequestRef& request) {
    worker.busy = true;
    TBVHTTP_Worker* w = &worker;
    QMetaObject::invokeMethod(worker.context.get(),
                              bv_handed_over([this, w, request] { run_request(*w, request); }),
                              Qt::QueuedConnection);
}

void TBV_HTTPThread::stop() {
    {
        // Under the lock: a hand-over to a worker is either done before or never starts.
        std::lock_guard lock(m_state_mutex);
        if (m_stopped.exchange(true))
            return;
    }
    if (m_settings.debug_level > 1)
        emit Logging(QStringLiteral("DoTerminate"));
    m_abort.request();
    for (auto& worker : m_workers) {
        worker->thread.quit();
        worker->thread.wait();
        bv_thread_waited(worker->thread);
        worker->context.reset();
    }
    // Requests waiting for their delay or for a worker end unsent.
    std::vector<TRequestRef> abandoned;
    {
        std::lock_guard lock(m_state_mutex);
        for (auto& [token, request] : m_delayed)
            abandoned.push_back(request);
        m_delayed.clear();
        abandoned.insert(abandoned.end(), m_ready.begin(), m_ready.end());
        m_ready.clear();
    }
    for (const auto& request : abandoned)
        end_request(*request, int(TBVHTTP_Outcome::Aborted));
    if (m_settings.debug_level > 1)
        emit Logging(QStringLiteral("DoTerminate ende"));
}

void TBV_HTTPThread::end_request(const TBVHTTP_QueueObject& request, int outcome) {
    {
        std::lock_guard lock(m_state_mutex);
        m_groups_busy.remove(request_group_key(request));
    }
    --m_active;
    emit requestFinished(outcome == int(TBVHTTP_Outcome::Delivered));
    emit requestEnded(request.spool_id, outcome);
}

void TBV_HTTPThread::request_done(TBVHTTP_Worker* worker, const TRequestRef& request, int outcome) {
    {
        std::lock_guard lock(m_state_mutex);
        worker->busy = false;
        // A request whose delay is over takes the free worker before anything new is handed over.
        dispatch_ready_locked();
    }
    end_request(*request, outcome);
}

void TBV_HTTPThread::run_request(TBVHTTP_Worker& worker, const TRequestRef& request) {
    const TBVHTTP_Attachments attachments = m_lists.attachments();
    TBVHTTP_Events events;
    events.Logging = [this](const QString& text) { emit Logging(text); };
    events.SendSMS = [this](const QString& text, const QString& alarm) { emit SendSMS(text, alarm); };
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

    QList<TUpdateFile> downloads;
    TBVHTTP_Sender sender(m_settings, m_ca_file, events, m_abort, &worker.session);
    sender.DoHTTPsend(*request, attachments, &downloads, /*delay_done=*/true);
    if (m_spool && sender.outcome() != TBVHTTP_Outcome::Aborted)
        m_spool->remove(request->spool_id);
    if (!downloads.isEmpty())
        m_lists.add_downloads(downloads);
    const int outcome = int(sender.outcome());
    TBVHTTP_Worker* w = &worker;
    QMetaObject::invokeMethod(
        this, bv_handed_over([this, w, request, outcome] { request_done(w, request, outcome); }),
        Qt::QueuedConnection);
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
