// The traffic and proxy settings of the alarm-API client.
#include "common/alarmapi/tbv_http_thread.h"
#include "service/host/bvwinservice.h"

TBVHTTP_Settings TBVWinService::set_ini_to_http() const {
    const auto s = settings();
    TBVHTTP_Settings http;
    http.url = s->ini_http_url.trimmed();
    http.use_ssl = !s->ini_http_nossl;
    http.retries = s->http_retries();
    http.retry_seconds = s->http_retry_seconds();
    http.proxy_server = s->ini_proxy_server;
    http.proxy_port = s->ini_proxy_port;
    http.proxy_username = s->ini_proxy_username;
    http.proxy_password = s->ini_proxy_password;
    http.debug_level = debug_level();
    return http;
}
