#include "service/core/settings/service_settings.h"

#include "common/ini/ini_file.h"

namespace fb = settings_fallback;

int TServiceSettings::http_delay() const {
    return ini_str_to_int_def(ini_http_delay, fb::http_delay);
}
int TServiceSettings::http_retries() const {
    return ini_str_to_int_def(ini_http_retries, fb::http_retries);
}
int TServiceSettings::http_retry_seconds() const {
    return ini_str_to_int_def(ini_http_retry_seconds, fb::http_retry_seconds);
}
int TServiceSettings::alarm_doppel_timeout() const {
    return ini_str_to_int_def(ini_alarm_doppel_timeout, fb::alarm_doppel_timeout);
}
int TServiceSettings::httpserver_port() const {
    return ini_str_to_int_def(ini_httpserver_port, fb::httpserver_port);
}
int TServiceSettings::fms32_port() const {
    return ini_str_to_int_def(ini_fms32_port, fb::fms32_port);
}
int TServiceSettings::monitord_port() const {
    return ini_str_to_int_def(ini_monitord_port, fb::monitord_port);
}
int TServiceSettings::poc32_port() const {
    return ini_str_to_int_def(ini_poc32_port, fb::poc32_port);
}
int TServiceSettings::cult_port(int n) const {
    const QString& text = n == 3 ? ini_cult_port3 : n == 2 ? ini_cult_port2 : ini_cult_port;
    return ini_str_to_int_def(text, fb::cult_port);
}
int TServiceSettings::telnet_port() const {
    return ini_str_to_int_def(ini_telnet_port, fb::telnet_port);
}
int TServiceSettings::message_proxy_monitord_port() const {
    return ini_str_to_int_def(ini_message_proxy_monitord_port, fb::message_proxy_monitord_port);
}
