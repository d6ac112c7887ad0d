#pragma once
// The service's consoles: the telnet console (start row 19) and the IPC server (start row 20),
// their ends at the stop, and the dispatcher's IPC branch. The service owns this object.

#include "common/constants/service_status.h"

#include <QString>
#include <functional>
#include <memory>

class TBVWinService;
class TIPCServer;
class TTelnetServer;
struct TIPC_QueueObject;

class TServiceConsoles {
public:
    explicit TServiceConsoles(TBVWinService& service);
    ~TServiceConsoles();
    TServiceConsoles(const TServiceConsoles&) = delete;
    TServiceConsoles& operator=(const TServiceConsoles&) = delete;

    std::unique_ptr<TTelnetServer> TelnetServer;
    std::unique_ptr<TIPCServer> IPCServer;
    // The status page's telnet handler, set by the start when the page runs.
    std::function<void(TServiceStatus)> FTelnetStatusChange;
    void start_telnet_server();
    void start_ipc_server();
    // "beende TELNETServer" and "beende ICPServer", each in a guard of its own.
    void stop_telnet_server();
    void stop_ipc_server();
    // Both servers go, with their connection threads (before the pipeline does).
    void free_servers();
    // The dispatcher's IPC branch: handles one received line.
    bool ipc_queue_step(TIPC_QueueObject& item);

private:
    TBVWinService& svc_;
};
