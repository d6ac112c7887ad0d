#include "service/host/consoles/service_console_host.h"

#include "service/host/bvwinservice.h"
#include "service/host/consoles/telnet_identifiers.h"

std::shared_ptr<const TServiceSettings> TServiceConsoleHost::settings() const {
    return service_.settings();
}

void TServiceConsoleHost::reload() {
    service_.ini_read_konfig();
}

int TServiceConsoleHost::debug_level() const {
    return service_.debug_level();
}

void TServiceConsoleHost::set_debug_level(int level) {
    service_.set_debug_level(level);
}

void TServiceConsoleHost::log(const QString& text) {
    service_.writelog(text);
}

bool TServiceConsoleHost::runs(TConsoleFeature feature) const {
    return service_.consoles_feature_runs(feature);
}

QStringList TServiceConsoleHost::telnet_identifiers() {
    return get_telnet_identifiers(
        service_.DM_service, [this](const QString& text) { service_.writelog(text); },
        service_.debug_level());
}

// The telnet trigger: identifier before the first blank, message after it; without a blank the
// identifier is empty and the message is the whole text.
void TServiceConsoleHost::telnet_trigger(const QString& text) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    const QString identifier = blank < 0 ? QString() : text.left(blank);
    const QString message = blank < 0 ? text : text.mid(blank + 1);
    service_.consoles_telnet_alarm(identifier, message);
}

void TServiceConsoleHost::telnet_tcptest() {
    service_.consoles_telnet_tcptest();
}

bool TServiceConsoleHost::send_sms(const QString& dnr, const QString& text) {
    return service_.consoles_send_sms(dnr, text);
}

void TServiceConsoleHost::update_websocket_identifier(const QString& identifier) {
    service_.consoles_update_websocket_identifier(identifier);
}
