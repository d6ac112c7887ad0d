// The start rows of the status page and the HTTP trigger server, and the page's part of the
// other receivers' start rows. Both servers are receivers: the stop ends them at their places
// ("beende HTTPTriggerServerThread", then "beende HTTPServerThread").
#include "service/host/bvwinservice.h"
#include "service/receivers/http/http_server_thread.h"
#include "service/receivers/http/http_trigger_server_thread.h"

// Start row 4: the status page, before every receiver that reports to it. Every web-log entry
// is pushed to the open pages.
void TBVWinService::start_status_page() {
    const auto s = settings();
    writelog(QStringLiteral("HTTP-Server aktiv, Port [%1]").arg(s->httpserver.port));
    auto page = std::make_shared<TStatusPage>(static_cast<quint16>(s->httpserver_port() & 0xFFFF),
                                              WebLog.WebLogList(), debug_level(),
                                              [this](const QString& text) { workData_HTTP_logging(text); });
    connect(
        &WebLog, &TWebLog::weblog_change, this,
        [weak = std::weak_ptr<TStatusPage>(page)] {
            if (const auto p = weak.lock())
                p->weblog_change();
        },
        Qt::DirectConnection);
    StatusPage = page;
    run_in_main_thread([this, page] {
        Receivers.add(TStopPlace::HTTPServer, std::make_unique<THTTPServerThread>(page)).start();
    });
}

std::function<void(TServiceStatus)> TBVWinService::status_page_entry(TPageEntry entry, bool shown) {
    if (!StatusPage)
        return {};
    StatusPage->set_flag(entry, shown);
    return StatusPage->status_handler(entry);
}

// Start row 26: the HTTP trigger server. Its tokens are handled in its own thread.
void TBVWinService::start_httptrigger_server() {
    const auto s = settings();
    writelog(QStringLiteral("starte HTTPTriggerServer:[%1]").arg(s->httptrigger.port));
    auto server = std::make_unique<THTTPTriggerServerThread>(
        static_cast<quint16>(s->httptrigger.port & 0xFFFF), debug_level(),
        [this](const QString& text) { workData_HTTPTRIGGERSERVER_logging(text); },
        [this](const QString& token) {
            // After the stop has begun a late request raises nothing.
            return !pipeline_open() || Steps.HttpTriggerIntake.httptriggerserver_dataevent(token);
        });
    run_in_main_thread(
        [this, &server] { Receivers.add(TStopPlace::HTTPTrigger, std::move(server)).start(); });
}
