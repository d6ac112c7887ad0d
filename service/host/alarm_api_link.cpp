#include "service/host/alarm_api_link.h"

#include "common/alarmapi/api_key_masking.h"
#include "common/alarmapi/bvhttp_settings.h"
#include "common/alarmapi/tbv_http_thread.h"
#include "common/platform/timer_guard.h"
#include "service/host/bvwinservice.h"

#include <curl/curl.h>
#include <exception>

namespace {
constexpr int queue_warning_count = 15;
}

TAlarmApiLink::TAlarmApiLink(TBVWinService& service) : svc_(service) {
    tmr_queue_http.setSingleShot(false);
    QObject::connect(&tmr_queue_http, &QTimer::timeout, &svc_, [this] { tmr_queue_httpTimer(); });
}

TAlarmApiLink::~TAlarmApiLink() = default;

// Always; the client runs for the whole life of the service. writelog is thread-safe: the
// client's lines are written in its own thread, in order with the stop's lines. Its errors and
// SMS requests reach the pipeline steps in the main thread.
void TAlarmApiLink::create_http_thread() {
    BVHTTPThread = std::make_unique<TBV_HTTPThread>(set_ini_to_http());
    QObject::connect(BVHTTPThread.get(), &TBV_HTTPThread::Logging, &svc_,
                     &TBVWinService::workData_BVHTTP_logging, Qt::DirectConnection);
    QObject::connect(BVHTTPThread.get(), &TBV_HTTPThread::Error, &svc_,
                     [this](int errorcode, const QString& apikey) {
                         svc_.Steps.BVHTTPErrorHandler.workData_BVHTTP_error(errorcode, apikey);
                     });
    QObject::connect(BVHTTPThread.get(), &TBV_HTTPThread::SendSMS, &svc_,
                     [this](const QString& text) { svc_.Steps.SmsFallback.workSendSMS(text); });
    BVHTTPThread->start();
}

void TAlarmApiLink::tmr_queue_httpTimer() {
    TTimerHandlers::Scope running(svc_.TimerHandlers);
    TTimerGuard guard(tmr_queue_http, [this] { return !svc_.pipeline_open(); });
    try {
        if (!svc_.pipeline_open() || !BVHTTPThread || BVHTTPThread->isBusy())
            return;
        auto& queue = svc_.queues().BVHTTP_Queue;
        const int count = queue.count();
        if (count == 0)
            return;
        svc_.writelog(QStringLiteral("queue Count [%1]").arg(count));
        if (count >= queue_warning_count)
            svc_.writelog(QStringLiteral("!! queue Count [%1]").arg(count));
        const TBVHTTP_QueueObject* head = queue.peek();
        if (!head)
            return;
        if (svc_.debug_level() > 0)
            svc_.writelog(QStringLiteral("queue BVHTTP [%1]").arg(customer_number(head->Fapi_key)));
        // Only this timer removes from the queue, so the head is still the one just read. Its
        // result is not waited for: a request that failed after all its attempts is not sent again.
        if (!BVHTTPThread->send(queue.take()))
            svc_.writelog(QStringLiteral("!!! tmr_queue_httpTimer [BVHTTP nicht bereit]"));
    } catch (const std::exception& e) {
        svc_.writelog(QStringLiteral("!!! tmr_queue_httpTimer [%1]").arg(QString::fromLocal8Bit(e.what())));
    }
}

// TLS is possible when the libcurl the service runs with was built with a TLS backend.
bool TAlarmApiLink::check_ssl_libraries() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info && (info->features & CURL_VERSION_SSL) != 0)
        return true;
    svc_.writelog(QStringLiteral("!! fehlende TLS-Unterstützung [libcurl %1]")
                      .arg(info && info->version ? QString::fromLatin1(info->version) : QString()));
    return false;
}

// The traffic and proxy settings of the alarm-API client, copied once at start; later changes
// of konfig.ini reach the client only with a restart. Each line goes through the client's log
// route ("BVHTTP: ").
TBVHTTP_Settings TAlarmApiLink::set_ini_to_http() {
    const auto s = svc_.settings();
    TBVHTTP_Settings http;
    const auto log = [this](const QString& text) { svc_.workData_BVHTTP_logging(text); };

    if (!s->traffic.url.isEmpty()) {
        log(QStringLiteral("URL:[%1]").arg(s->traffic.url));
        http.url = s->traffic.url.trimmed();
    }
    http.use_ssl = check_ssl_libraries();
    if (!http.use_ssl)
        log(QStringLiteral("! SSL nicht möglich"));
    if (s->traffic.nossl) {
        log(QStringLiteral("! SSL deaktiviert"));
        http.use_ssl = false;
    }
    if (!s->proxy.server.isEmpty()) {
        log(QStringLiteral("Proxy-Server:[%1][%2]").arg(s->proxy.server).arg(s->proxy.port));
        http.proxy_server = s->proxy.server;
        http.proxy_port = s->proxy.port;
        if (!s->proxy.username.isEmpty()) {
            http.proxy_username = s->proxy.username;
            log(QStringLiteral("Proxy-Username:[%1]").arg(s->proxy.username));
        }
        if (!s->proxy.password.isEmpty()) {
            http.proxy_password = s->proxy.password;
            log(QStringLiteral("Proxy-Password set!"));
        }
    }
    // [traffic] delay needs no copy: every request carries its own delay.
    http.retries = s->http_retries();
    http.retry_seconds = s->http_retry_seconds();
    http.debug_level = svc_.debug_level();
    return http;
}
