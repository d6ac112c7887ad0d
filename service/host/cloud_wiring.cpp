// Row 11 of the start: the cloud WebSocket links (one per `api_websocket` row, in the main
// thread), then the WebSocket sources; and the links' end at the stop.
#include "common/alarmapi/api_key_masking.h"
#include "common/text/exception_text.h"
#include "service/host/bvwinservice.h"
#include "service/receivers/cloud/tbv_websocket_thread.h"

#include <exception>

void TBVWinService::start_websocket_links() {
    writelog(QStringLiteral("WebSocket aktiv"));
    websockets_api_start();
    Steps.CloudEvents.websockets_start();
}

void TBVWinService::websockets_api_start() {
    try {
        const QString hosts_setting = qEnvironmentVariable("BVWINS_WEBSOCKET_HOSTS");
        if (!hosts_setting.isEmpty())
            writelog(QStringLiteral("BVWINS_WEBSOCKET_HOSTS:[%1]").arg(hosts_setting));
        TBV_WebSocketThread::TOptions options;
        options.app_id = 116;
        options.app_version = fileversion;
        options.debug_level = debug_level();
        options.hosts = websocket_hosts(hosts_setting, builtin_websocket_hosts());
        options.ca_file = qEnvironmentVariable("BVWINS_CA_FILE");

        QStringList keys;
        {
            QMutexLocker db(&DM_service.db_lock());
            for (const QVariantMap& row : DM_service.query(QStringLiteral("SELECT * FROM api_websocket")))
                keys << row.value(QStringLiteral("APIKEY")).toString();
        }
        for (const QString& key : std::as_const(keys)) {
            writelog(QStringLiteral("WebSocket Start: [%1]").arg(customer_number(key)));
            options.apikey = key;
            run_in_main_thread([this, &options] {
                auto* link = new TBV_WebSocketThread(options, this);
                connect(link, &TBV_WebSocketThread::Logging, this,
                        &TBVWinService::workData_WEBSOCKET_logging);
                connect(link, &TBV_WebSocketThread::Data, this,
                        [this](const QString& apikey, const QString& data) {
                            Steps.CloudEvents.websocket_dataevent(apikey, data);
                        });
                WebSocketAPIList.append(link);
                link->start();
            });
        }
    } catch (...) {
        writelog(
            QStringLiteral("!!! websockets_api_start [%1]").arg(exception_text(std::current_exception())));
    }
}

// "beende aktive WebSockets (%d)", then each link from the last: "beende WebSocket #%d". A link's
// data event is detached as it ends, so no late message reaches the queues.
void TBVWinService::stop_websocket_links() {
    run_in_main_thread([this] {
        if (WebSocketAPIList.isEmpty())
            return;
        writelog(QStringLiteral("beende aktive WebSockets (%1)").arg(WebSocketAPIList.size()));
        for (qsizetype i = WebSocketAPIList.size() - 1; i >= 0; --i) {
            writelog(QStringLiteral("beende WebSocket #%1").arg(i));
            TBV_WebSocketThread* link = WebSocketAPIList.takeAt(i);
            link->TerminateThread();
            link->deleteLater();
        }
    });
}
