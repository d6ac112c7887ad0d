// The service's start rows of the telnet console and the IPC server, and the IPC branch of the
// dispatcher.
#include "service/host/bvwinservice.h"
#include "service/host/consoles/ipc_request.h"
#include "service/host/consoles/service_console_host.h"
#include "service/receivers/http/status_page_html.h"

// Start row 19: the telnet console (the row runs when [telnet] aktiv).
void TBVWinService::start_telnet_server() {
    const auto s = settings();
    writelog(QStringLiteral("TELNET-Server aktiv, Port:[%1]").arg(s->telnet.port));
    // While the status page runs, the console's connects and disconnects go to its telnet entry.
    FTelnetStatusChange = status_page_entry(TPageEntry::telnet, s->telnet.aktiv);
    TelnetServer = std::make_unique<TTelnetServer>(static_cast<quint16>(s->telnet_port() & 0xFFFF),
                                                   QStringLiteral("BVWinS Version [%1]").arg(fileversion),
                                                   std::make_unique<TServiceConsoleHost>(*this),
                                                   [this](TServiceStatus status) {
                                                       if (FTelnetStatusChange)
                                                           FTelnetStatusChange(status);
                                                   });
    guarded(QStringLiteral("!!! TelnetServer-Exception [%1]"), [this] { TelnetServer->Activate(); });
}

// Start row 20: the IPC server (the row runs when [ipc] aktiv); its line is logged once it
// listens. Lines received after the stop has begun are answered but not queued. The server alone
// fills IPC_Queue, so its check of the queue's size keeps the queue within its limit.
void TBVWinService::start_ipc_server() {
    const auto s = settings();
    TIPCServer::Events events;
    events.log = [this](const QString& text) { writelog(text); };
    events.debug_level = [this] { return debug_level(); };
    events.enqueue = [this](const QString& line) {
        if (pipeline_open())
            queues().IPC_Queue.push({.Fdata = line});
    };
    events.queue_size = [this] { return queues().IPC_Queue.count(); };
    IPCServer = std::make_unique<TIPCServer>(static_cast<quint16>(s->ipc.port & 0xFFFF), std::move(events));
    guarded(QStringLiteral("!!! IPCServer-Exception [%1]"), [this, &s] {
        IPCServer->Activate();
        writelog(QStringLiteral("IPC-Server aktiv, Port:[%1]").arg(s->ipc.port));
    });
}

bool TBVWinService::ipc_queue_step(TIPC_QueueObject& item) {
    ipc_handle_line(
        item.Fdata, [this](const QString& text) { writelog(text); },
        [this](const QString& dnr, const QString& text) { return send_sms_via_gsm(dnr, text); });
    return true;
}
