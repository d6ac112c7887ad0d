/*
 * Converts the numeric settings that TServiceSettings keeps as text into integers. The conversion
 * runs again on every accessor call, so nothing is cached. Each accessor hands its stored text and
 * the fallback of its konfig.ini key to ini_str_to_int_def.
 */
#include "service/core/settings/service_settings.h"

#include "common/ini/ini_file.h"
#include "common/settings/konfig_keys.h"

namespace {

// Only the key's fallback is taken from the key; the text to convert always comes from the
// caller's field.
int number(const QString& text, const TKonfigKey& key) {
    return ini_str_to_int_def(text, key.fallback);
}

} // namespace

int TServiceSettings::http_delay() const {
    return number(traffic.delay, konfig_key("traffic", "delay"));
}
int TServiceSettings::http_retries() const {
    return number(traffic.retries, konfig_key("traffic", "retries"));
}
int TServiceSettings::http_retry_seconds() const {
    return number(traffic.retry_seconds, konfig_key("traffic", "retry_seconds"));
}
int TServiceSettings::http_spool_max_age() const {
    return number(traffic.spool_max_age, konfig_key("traffic", "spool_max_age"));
}
int TServiceSettings::alarm_doppel_timeout() const {
    return number(alarm.doppel_timeout, konfig_key("alarm", "doppel_timeout"));
}
int TServiceSettings::httpserver_port() const {
    return number(httpserver.port, konfig_key("httpserver", "port"));
}
int TServiceSettings::fms32_port() const {
    return number(fms32.port, konfig_key("fms32", "port"));
}
int TServiceSettings::monitord_port() const {
    return number(monitord.port, konfig_key("monitord", "port"));
}
int TServiceSettings::poc32_port() const {
    return number(poc32.port, konfig_key("poc32", "port"));
}
// Only 2 and 3 select the second and third link. Every other n, including 1 and out-of-range
// values such as 0 or 7, reads the first link, so the three-element array is never indexed past
// its end. Example: n = 3 reads cult[2]; n = 9 reads cult[0].
int TServiceSettings::cult_port(int n) const {
    const size_t link = n == 2 || n == 3 ? static_cast<size_t>(n - 1) : 0;
    return number(cult[link].port, konfig_key("cult", "port{n}"));
}
int TServiceSettings::telnet_port() const {
    return number(telnet.port, konfig_key("telnet", "port"));
}
int TServiceSettings::message_proxy_monitord_port() const {
    return number(message_proxy_monitord.port, konfig_key("message_proxy_monitord", "port"));
}
