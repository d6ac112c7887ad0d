#include "service/host/consoles/service_console_host.h"

#include "service/host/bvwinservice.h"
#include "service/host/consoles/telnet_identifiers.h"
#include "service/receivers/http/http_server_thread.h"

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

// Whether the feature's thread or server runs. The receivers belong to the main thread, so they
// are looked up there; the sound-card recorders report whether they run themselves.
bool TServiceConsoleHost::runs(TConsoleFeature feature) const {
    QString name;
    switch (feature) {
    case TConsoleFeature::Soundcard0:
        return service_.Recorders.soundcard_recorder_runs(0);
    case TConsoleFeature::Soundcard1:
        return service_.Recorders.soundcard_recorder_runs(1);
    case TConsoleFeature::Soundcard2:
        return service_.Recorders.soundcard_recorder_runs(2);
    case TConsoleFeature::Soundcard3:
        return service_.Recorders.soundcard_recorder_runs(3);
    case TConsoleFeature::FMS32:
        name = QStringLiteral("FMS32Thread");
        break;
    case TConsoleFeature::POC32:
        name = QStringLiteral("POC32Thread");
        break;
    case TConsoleFeature::Monitord:
        name = QStringLiteral("MONITORDThread");
        break;
    case TConsoleFeature::HTTPServer:
        name = QStringLiteral("HTTPServerThread");
        break;
    case TConsoleFeature::IOW:
        name = QStringLiteral("IOWThread");
        break;
    default:
        return false;
    }
    bool runs = false;
    service_.run_in_main_thread([&] { runs = service_.Receivers.find(name) != nullptr; });
    return runs;
}

// The status page's receiver belongs to the main thread; its page reports what it bound.
TListenPoint TServiceConsoleHost::listen_point(TConsoleFeature feature) const {
    TListenPoint point;
    if (feature != TConsoleFeature::HTTPServer)
        return point;
    service_.run_in_main_thread([&] {
        if (const auto* r = dynamic_cast<const THTTPServerThread*>(
                service_.Receivers.find(QStringLiteral("HTTPServerThread")))) {
            point.address = r->page().address();
            point.port = r->page().port();
        }
    });
    return point;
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
    consoles_telnet_alarm(identifier, message);
}

// The GSM modem's SMS queue: false while no modem runs.
bool TServiceConsoleHost::send_sms(const QString& dnr, const QString& text) {
    return service_.Starts.send_sms_via_gsm(dnr, text);
}
