#pragma once
// The IPC server: the administration program's connection to the running service. Each
// received line (meant to hold one JSON object) is handed to the IPC queue unchanged and
// answered at once with {"accepted":true}; the IPC branch of the dispatcher handles it later
// in the main thread.
//
// It listens on 127.0.0.1 only (its one client runs on the same computer), serves at most 16
// connections, each in a thread of its own, and closes a connection whose line exceeds 64 KiB.
// Text is UTF-8 both ways.

#include "service/host/consoles/line_server.h"

#include <functional>
#include <memory>

class TIPCServer {
public:
    static constexpr int max_connections = 16;
    static constexpr qsizetype max_line = 64 * 1024;

    struct Events {
        std::function<void(const QString&)> log;     // one log line
        std::function<int()> debug_level;            // the service's level now
        std::function<void(const QString&)> enqueue; // hands one received line to the IPC queue
    };

    TIPCServer(quint16 port, Events events);

    // Starts listening; throws std::runtime_error with the reason when it cannot.
    void Activate();
    // Stops listening and ends every connection.
    void Deactivate();
    bool Active() const { return server_.listening(); }
    quint16 port() const { return server_.port(); }

    // The reply to every line, with its CR LF.
    static QByteArray accepted_reply();

private:
    Events events_;
    TLineServer server_;
};
