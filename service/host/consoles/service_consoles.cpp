#include "service/host/consoles/service_consoles.h"

#include "service/host/bvwinservice.h"
#include "service/host/consoles/ipc_request.h"
#include "service/host/consoles/ipc_server.h"
#include "service/host/consoles/service_console_host.h"
#include "service/host/consoles/telnet_server.h"
#include "service/receivers/http/status_page_html.h"
#include "service/receivers/server_limits/listen_address.h"

TServiceConsoles::TServiceConsoles(TBVWinService& service) : svc_(service) {}

TServiceConsoles::~TServiceConsoles() = default;

// Start row 19: the telnet console (the row runs when [telnet] aktiv).
void TServiceConsoles::start_telnet_server() {
    const auto s = svc_.settings();
    svc_.writelog(QStringLiteral("TELNET-Server aktiv, Port:[%1]").arg(s->telnet.port));
    // An empty [telnet] ip is 127.0.0.1 (listen_address.h).
    const QHostAddress address =
        listen_address(QStringLiteral("[telnet] ip"), s->telnet.ip, QHostAddress(QHostAddress::LocalHost),
                       [this](const QString& line) { svc_.writelog(line); });
    // While the status page runs, the console's connects and disconnects go to its telnet entry.
    FTelnetStatusChange = svc_.Starts.status_page_entry(TPageEntry::telnet, s->telnet.aktiv);
    TelnetServer = std::make_unique<TTelnetServer>(
        static_cast<quint16>(s->telnet_port() & 0xFFFF),
        QStringLiteral("BVWinS Version [%1]").arg(svc_.fileversion),
        std::make_unique<TServiceConsoleHost>(svc_),
        [this](TServiceStatus status) {
            if (FTelnetStatusChange)
                FTelnetStatusChange(status);
        },
        TTelnetServer::default_idle_limit, address);
    svc_.guarded(QStringLiteral("!!! TelnetServer-Exception [%1]"), [this] { TelnetServer->Activate(); });
}

// Start row 20: the IPC server (the row runs when [ipc] aktiv); its line is logged once it
// listens. Lines received after the stop has begun are refused ({"accepted":false}). The server alone
// fills IPC_Queue, so its check of the queue's size keeps the queue within its limit.
void TServiceConsoles::start_ipc_server() {
    const auto s = svc_.settings();
    TIPCServer::Events events;
    events.log = [this](const QString& text) { svc_.writelog(text); };
    events.debug_level = [this] { return svc_.debug_level(); };
    events.accepting = [this] { return svc_.pipeline_open(); };
    events.enqueue = [this](const QString& line) {
        svc_.queues().IPC_Queue.push({.Fdata = line});
        svc_.arm_dispatch_timer();
    };
    events.queue_size = [this] { return svc_.queues().IPC_Queue.count(); };
    IPCServer = std::make_unique<TIPCServer>(static_cast<quint16>(s->ipc.port & 0xFFFF), std::move(events));
    svc_.guarded(QStringLiteral("!!! IPCServer-Exception [%1]"), [this, &s] {
        IPCServer->Activate();
        svc_.writelog(QStringLiteral("IPC-Server aktiv, Port:[%1]").arg(s->ipc.port));
    });
}

bool TServiceConsoles::ipc_queue_step(TIPC_QueueObject& item) {
    ipc_handle_line(
        item.Fdata, [this](const QString& text) { svc_.writelog(text); },
        [this](const QString& dnr, const QString& text) { return svc_.Starts.send_sms_via_gsm(dnr, text); });
    return true;
}

// Ends the console's connections and waits for their threads.
void TServiceConsoles::stop_telnet_server() {
    svc_.guarded(QStringLiteral("!!! beende TELNETServer [%1]"), [this] {
        svc_.writelog(QStringLiteral("beende TELNETServer"));
        if (TelnetServer && TelnetServer->Active())
            TelnetServer->Deactivate();
    });
}

void TServiceConsoles::stop_ipc_server() {
    svc_.guarded(QStringLiteral("!!! beende ICPServer [%1]"), [this] {
        svc_.writelog(QStringLiteral("beende ICPServer"));
        if (IPCServer && IPCServer->Active())
            IPCServer->Deactivate();
    });
}

void TServiceConsoles::free_servers() {
    TelnetServer.reset();
    IPCServer.reset();
}
