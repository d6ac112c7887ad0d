#include "common/alarmapi/tbv_http_thread.h"

#include "common/alarmapi/bvhttp_events.h"
#include "common/alarmapi/bvhttp_sender.h"
#include "common/platform/thread_end.h"
#include "common/platform/tsan_annotations.h"

TBV_HTTPThread::TBV_HTTPThread(const TBVHTTP_Settings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_ca_file(qEnvironmentVariable("BVWINS_CA_FILE")),
      m_context(std::make_unique<QObject>()) {
    m_thread.setObjectName(QStringLiteral("BVHTTP"));
    m_context->moveToThread(&m_thread);
    bv_mark_thread_end(m_thread);
    connect(this, &TBV_HTTPThread::requestDone, this, [this](bool delivered) {
        m_busy.store(false);
        emit requestFinished(delivered);
    });
}

TBV_HTTPThread::~TBV_HTTPThread() {
    stop();
}

void TBV_HTTPThread::start() {
    if (m_started || m_stopped)
        return;
    m_started = true;
    if (!m_ca_file.isEmpty())
        emit Logging(QStringLiteral("BVWINS_CA_FILE:[%1]").arg(m_ca_file));
    m_thread.start();
}

bool TBV_HTTPThread::send(std::unique_ptr<TBVHTTP_QueueObject> request) {
    if (!request || m_stopped)
        return false;
    start();
    bool idle = false;
    if (!m_busy.compare_exchange_strong(idle, true))
        return false;
    std::shared_ptr<TBVHTTP_QueueObject> shared(std::move(request));
    QMetaObject::invokeMethod(m_context.get(), bv_handed_over([this, shared] { run_request(*shared); }),
                              Qt::QueuedConnection);
    return true;
}

void TBV_HTTPThread::stop() {
    if (m_stopped)
        return;
    m_stopped = true;
    if (m_settings.debug_level > 1)
        emit Logging(QStringLiteral("DoTerminate"));
    m_abort.request();
    m_thread.quit();
    m_thread.wait();
    bv_thread_waited(m_thread);
    m_context.reset();
    if (m_settings.debug_level > 1)
        emit Logging(QStringLiteral("DoTerminate ende"));
}

void TBV_HTTPThread::run_request(const TBVHTTP_QueueObject& request) {
    TBVHTTP_Attachments attachments;
    {
        std::lock_guard lock(m_lists_mutex);
        attachments.fax_filename = m_fax_filename;
        attachments.fax_data = m_fax_data;
        attachments.update_files = m_update_files;
    }
    TBVHTTP_Events events;
    events.Logging = [this](const QString& text) { emit Logging(text); };
    events.SendSMS = [this](const QString& text) { emit SendSMS(text); };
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
    TBVHTTP_Sender sender(m_settings, m_ca_file, events, m_abort);
    const bool delivered = sender.DoHTTPsend(request, attachments, &downloads);
    if (!downloads.isEmpty()) {
        std::lock_guard lock(m_lists_mutex);
        m_download_list += downloads;
    }
    emit requestDone(delivered, QPrivateSignal());
}

void TBV_HTTPThread::insertFaxFile(const QString& filename, const QString& filedata_base64) {
    std::lock_guard lock(m_lists_mutex);
    m_fax_filename = filename;
    m_fax_data = filedata_base64;
}

void TBV_HTTPThread::insertUpdateFile(const QString& filename, const QString& version, int channel) {
    std::lock_guard lock(m_lists_mutex);
    TUpdateFile file;
    file.FileName = filename;
    file.FileVersion = version;
    file.Channel = channel;
    m_update_files.append(file);
}

void TBV_HTTPThread::clearUpdateFileList() {
    std::lock_guard lock(m_lists_mutex);
    m_update_files.clear();
}

QList<TUpdateFile> TBV_HTTPThread::downloadList() const {
    std::lock_guard lock(m_lists_mutex);
    return m_download_list;
}

void TBV_HTTPThread::clearDownloadFileList() {
    std::lock_guard lock(m_lists_mutex);
    m_download_list.clear();
}
