// The traffic and proxy settings of the alarm-API client, copied once at start; later changes
// of konfig.ini reach the client only with a restart.
#include "common/alarmapi/tbv_http_thread.h"
#include "service/host/bvwinservice.h"

#include <curl/curl.h>

// TLS is possible when the libcurl the service runs with was built with a TLS backend.
bool TBVWinService::check_ssl_libraries() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info && (info->features & CURL_VERSION_SSL) != 0)
        return true;
    writelog(QStringLiteral("!! fehlende TLS-Unterstützung [libcurl %1]")
                 .arg(info && info->version ? QString::fromLatin1(info->version) : QString()));
    return false;
}

// Each line goes through the client's log route ("BVHTTP: ").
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
