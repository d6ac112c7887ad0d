// Row 11 of the start: the cloud WebSocket links (one per `api_websocket` row, in the main
// thread), then the WebSocket sources; and the links' end at the stop.
#include "common/alarmapi/api_key_masking.h"
#include "common/text/exception_text.h"
#include "service/host/bvwinservice.h"
#include "service/host/wiring/receiver_starts.h"
#include "service/receivers/cloud/tbv_websocket_thread.h"

#include <exception>

// The links come before the WebSocket sources; a failure while starting the links is caught and
// logged inside websockets_api_start, so the sources start all the same.
void TReceiverStarts::start_websocket_links() {
    svc_.writelog(QStringLiteral("WebSocket aktiv"));
    websockets_api_start();
    svc_.Steps.CloudEvents.websockets_start();
}

void TReceiverStarts::websockets_api_start() {
    try {
        const QString hosts_setting = qEnvironmentVariable("BVWINS_WEBSOCKET_HOSTS");
        if (!hosts_setting.isEmpty())
            svc_.writelog(QStringLiteral("BVWINS_WEBSOCKET_HOSTS:[%1]").arg(hosts_setting));
        TBV_WebSocketThread::TOptions options;
        options.app_id = 116;
        options.app_version = svc_.fileversion;
        options.debug_level = svc_.debug_level();
        options.hosts = websocket_hosts(hosts_setting, builtin_websocket_hosts());
        options.ca_file = qEnvironmentVariable("BVWINS_CA_FILE");

        // The keys are collected first, so the database lock is released before this thread waits
        // on the main thread for each link.
        QStringList keys;
        {
            QMutexLocker db(&svc_.DM_service.db_lock());
            for (const QVariantMap& row :
                 svc_.DM_service.query(QStringLiteral("SELECT * FROM api_websocket")))
                keys << row.value(QStringLiteral("APIKEY")).toString();
        }
        for (const QString& key : std::as_const(keys)) {
            svc_.writelog(QStringLiteral("WebSocket Start: [%1]").arg(customer_number(key)));
            // One options object serves every key, with only apikey changed; the reference in the
            // lambda stays valid because run_in_main_thread returns only after the lambda has run.
            options.apikey = key;
            svc_.run_in_main_thread([this, &options] {
                // Built in the main thread with the service as parent, so the link belongs to the
                // main thread, where the stop ends it.
                auto* link = new TBV_WebSocketThread(options, &svc_);
                QObject::connect(link, &TBV_WebSocketThread::Logging, &svc_,
                                 &TBVWinService::workData_WEBSOCKET_logging);
                QObject::connect(link, &TBV_WebSocketThread::Data, &svc_,
                                 [this](const QString& apikey, const QString& data) {
                                     svc_.Steps.CloudEvents.websocket_dataevent(apikey, data);
                                 });
                WebSocketAPIList.append(link);
                link->start();
            });
        }
    } catch (...) {
        // A failure skips the remaining keys; links already appended stay in WebSocketAPIList and
        // are ended at the stop.
        svc_.writelog(
            QStringLiteral("!!! websockets_api_start [%1]").arg(exception_text(std::current_exception())));
    }
}

// "beende aktive WebSockets (%d)", then each link from the last: "beende WebSocket #%d". A link's
// data event is detached as it ends, so no late message reaches the queues.
void TReceiverStarts::stop_websocket_links() {
    svc_.run_in_main_thread([this] {
        if (WebSocketAPIList.isEmpty())
            return;
        svc_.writelog(QStringLiteral("beende aktive WebSockets (%1)").arg(WebSocketAPIList.size()));
        // Runs from the last link to the first: with 3 links it logs #2, #1, #0, and takeAt leaves
        // the list empty.
        for (qsizetype i = WebSocketAPIList.size() - 1; i >= 0; --i) {
            svc_.writelog(QStringLiteral("beende WebSocket #%1").arg(i));
            TBV_WebSocketThread* link = WebSocketAPIList.takeAt(i);
            link->TerminateThread();
            link->deleteLater();
        }
    });
}
