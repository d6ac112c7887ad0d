// Where the consoles hand work to features that other parts of the service build. Each hook
// says what it is to do; until its feature exists it does what the consoles answer for that
// feature being off.
#include "service/host/bvwinservice.h"

// HOOK(GSM modem): when the GSM modem thread runs ([gsm] aktiv and started), hand number and
// text to its SMS queue (sendSMS) and answer true. No modem is built yet: false.
bool TBVWinService::consoles_send_sms(const QString&, const QString&) {
    return false;
}

// HOOK(telnet-source intake): alarm_telnet_add(identifier, message) — double test, alarm
// record, search of table telnet and forwarding. Not built yet: the trigger raises nothing.
void TBVWinService::consoles_telnet_alarm(const QString&, const QString&) {}

// HOOK(SDS intake): alarm_sds_add with the built-in SDS sample text (empty service word and
// protocol, request app asUnknown, empty identities). Not built yet: nothing is fed.
void TBVWinService::consoles_telnet_tcptest() {}

// HOOK(WebSocket sources): update_websocket_identifier(identifier). Not built yet: no source
// matches.
void TBVWinService::consoles_update_websocket_identifier(const QString&) {}

// Whether the feature's thread or server runs. The decoder clients' fields belong to the main
// thread, so they are read there. HOOK(status of the receivers): IOWThread, HTTPServerThread and
// RecordingThread_0..3 once they exist; until then a switched-on one shows as not active.
bool TBVWinService::consoles_feature_runs(TConsoleFeature feature) const {
    bool runs = false;
    const auto read_in_main_thread = [this, &runs](const std::function<bool()>& test) {
        const_cast<TBVWinService*>(this)->run_in_main_thread([&runs, &test] { runs = test(); });
    };
    switch (feature) {
    case TConsoleFeature::FMS32:
        read_in_main_thread([this] { return Receivers.find(QStringLiteral("FMS32Thread")) != nullptr; });
        break;
    case TConsoleFeature::POC32:
        read_in_main_thread([this] { return Receivers.find(QStringLiteral("POC32Thread")) != nullptr; });
        break;
    case TConsoleFeature::Monitord:
        read_in_main_thread([this] { return Receivers.find(QStringLiteral("MONITORDThread")) != nullptr; });
        break;
    default:
        break;
    }
    return runs;
}
