// The service's link to its alarm-API client: the client's settings, its events and the HTTP
// send timer. One queued alarm-API request per tick goes to the client's own thread. The main
// thread never waits for a request; the next request is handed over once the client has
// finished the last one (with all its attempts and pauses).
#include "common/alarmapi/api_key_masking.h"
#include "service/core/timer_guard.h"
#include "service/host/bvwinservice.h"

#include <curl/curl.h>
#include <exception>

namespace {
constexpr int queue_warning_count = 15;
}

void TBVWinService::tmr_queue_httpTimer() {
    TTimerHandlers::Scope running(timer_handlers_);
    TTimerGuard guard(tmr_queue_http, [this] { return !pipeline_open(); });
    try {
        if (!pipeline_open() || !BVHTTPThread || BVHTTPThread->isBusy())
            return;
        auto& queue = queues().BVHTTP_Queue;
        const int count = queue.count();
        if (count == 0)
            return;
        writelog(QStringLiteral("queue Count [%1]").arg(count));
        if (count >= queue_warning_count)
            writelog(QStringLiteral("!! queue Count [%1]").arg(count));
        const TBVHTTP_QueueObject* head = queue.peek();
        if (!head)
            return;
        if (debug_level() > 0)
            writelog(QStringLiteral("queue BVHTTP [%1]").arg(customer_number(head->Fapi_key)));
        // Only this timer removes from the queue, so the head is still the one just read. Its
        // result is not waited for: a request that failed after all its attempts is not sent again.
        if (!BVHTTPThread->send(queue.take()))
            writelog(QStringLiteral("!!! tmr_queue_httpTimer [BVHTTP nicht bereit]"));
    } catch (const std::exception& e) {
        writelog(QStringLiteral("!!! tmr_queue_httpTimer [%1]").arg(QString::fromLocal8Bit(e.what())));
    }
}

// The client's events, in the main thread.
void TBVWinService::workData_BVHTTP_error(int errorcode, const QString& apikey) {
    Steps.BVHTTPErrorHandler.workData_BVHTTP_error(errorcode, apikey);
}

void TBVWinService::workSendSMS(const QString& text) {
    Steps.SmsFallback.workSendSMS(text);
}

// TLS is possible when the libcurl the service runs with was built with a TLS backend.
bool TBVWinService::check_ssl_libraries() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info && (info->features & CURL_VERSION_SSL) != 0)
        return true;
    writelog(QStringLiteral("!! fehlende TLS-Unterstützung [libcurl %1]")
                 .arg(info && info->version ? QString::fromLatin1(info->version) : QString()));
    return false;
}

// The traffic and proxy settings of the alarm-API client, copied once at start; later changes
// of konfig.ini reach the client only with a restart. Each line goes through the client's log
// route ("BVHTTP: ").
TBVHTTP_Settings TBVWinService::set_ini_to_http() {
    const auto s = settings();
    TBVHTTP_Settings http;
    const auto log = [this](const QString& text) { workData_BVHTTP_logging(text); };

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
    http.debug_level = debug_level();
    return http;
}
