// The start rows of the status page and the HTTP trigger server, and the page's part of the
// other receivers' start rows. Both servers are receivers: the stop ends them at their places
// ("beende HTTPTriggerServerThread", then "beende HTTPServerThread").
#include "service/host/bvwinservice.h"
#include "service/host/wiring/receiver_starts.h"
#include "service/receivers/http/http_server_thread.h"
#include "service/receivers/http/http_trigger_server_thread.h"
#include "service/receivers/server_limits/listen_address.h"

// Start row 4: the status page, before every receiver that reports to it. Every web-log entry
// is pushed to the open pages.
void TReceiverStarts::start_status_page() {
    const auto s = svc_.settings();
    svc_.writelog(QStringLiteral("HTTP-Server aktiv, Port [%1]").arg(s->httpserver.port));
    auto page = std::make_shared<TStatusPage>(
        static_cast<quint16>(s->httpserver_port() & 0xFFFF), svc_.WebLog.WebLogList(), svc_.debug_level(),
        [this](const QString& text) { svc_.workData_HTTP_logging(text); },
        listen_address(QStringLiteral("[httpserver] ip"), s->httpserver.ip, QHostAddress(QHostAddress::Any),
                       [this](const QString& line) { svc_.writelog(line); }));
    QObject::connect(
        &svc_.WebLog, &TWebLog::weblog_change, &svc_,
        [weak = std::weak_ptr<TStatusPage>(page)] {
            if (const auto p = weak.lock())
                p->weblog_change();
        },
        Qt::DirectConnection);
    StatusPage = page;
    svc_.run_in_main_thread([this, page] {
        svc_.Receivers.add(TStopPlace::HTTPServer, std::make_unique<THTTPServerThread>(page)).start();
    });
}

std::function<void(TServiceStatus)> TReceiverStarts::status_page_entry(TPageEntry entry, bool shown) {
    if (!StatusPage)
        return {};
    StatusPage->set_flag(entry, shown);
    return StatusPage->status_handler(entry);
}

// Start row 26: the HTTP trigger server. Its tokens are handled in its own thread.
void TReceiverStarts::start_httptrigger_server() {
    const auto s = svc_.settings();
    svc_.writelog(QStringLiteral("starte HTTPTriggerServer:[%1]").arg(s->httptrigger.port));
    auto server = std::make_unique<THTTPTriggerServerThread>(
        static_cast<quint16>(s->httptrigger.port & 0xFFFF), svc_.debug_level(),
        [this](const QString& text) { svc_.workData_HTTPTRIGGERSERVER_logging(text); },
        [this](const QString& token) {
            // After the stop has begun a late request raises nothing.
            return !svc_.pipeline_open() || svc_.Steps.HttpTriggerIntake.httptriggerserver_dataevent(token);
        },
        listen_address(QStringLiteral("[httptrigger] ip"), s->httptrigger.ip, QHostAddress(QHostAddress::Any),
                       [this](const QString& line) { svc_.writelog(line); }));
    svc_.run_in_main_thread(
        [this, &server] { svc_.Receivers.add(TStopPlace::HTTPTrigger, std::move(server)).start(); });
}
