#pragma once
// The IPC server: the administration program's connection to the running service. Each
// received line (meant to hold one JSON object) is handed to the IPC queue unchanged and
// answered at once with {"accepted":true}; the IPC branch of the dispatcher handles it later
// in the main thread.
//
// It listens on 127.0.0.1 only (its one client runs on the same computer), serves at most 16
// connections, each in a thread of its own, closes a connection whose line exceeds 64 KiB or
// that has sent nothing for the idle limit (60 s; a routine close, logged only above level 2,
// after which the administration program reconnects), and queues at most 1,000 lines: a line that
// finds the queue full is answered {"accepted":false} and not queued. The lines refused in one
// burst are logged as one count. Once the service's stop has begun, every line is answered
// {"accepted":false} and dropped. Text is UTF-8 both ways.

#include "service/host/consoles/line_server.h"

#include <QElapsedTimer>
#include <QMutex>
#include <chrono>
#include <functional>
#include <memory>

class TIPCServer {
public:
    static constexpr int max_connections = 16;
    static constexpr qsizetype max_line = 64 * 1024;
    static constexpr int max_queue = 1000;
    static constexpr std::chrono::milliseconds default_idle_limit{60'000};

    struct Events {
        std::function<void(const QString&)> log;     // one log line
        std::function<int()> debug_level;            // the service's level now
        std::function<void(const QString&)> enqueue; // hands one received line to the IPC queue
        std::function<int()> queue_size;             // items in the IPC queue now
        std::function<bool()> accepting;             // false once the stop has begun (unset: always)
    };

    TIPCServer(quint16 port, Events events, std::chrono::milliseconds idle_limit = default_idle_limit);

    // Starts listening; throws std::runtime_error with the reason when it cannot.
    void Activate();
    // Stops listening and ends every connection.
    void Deactivate();
    bool Active() const { return server_.listening(); }
    quint16 port() const { return server_.port(); }

    // The reply to a line: {"accepted":true} when it was queued, {"accepted":false} when it found
    // the queue full or the stop begun; with CR LF.
    static QByteArray reply(bool accepted);

    // Queues the line unless the queue is full or the stop has begun; false when refused. Called from the
    // connections' threads; the check and the enqueue are one step, so the queue never exceeds the limit.
    bool offer(const QString& line);
    // Logs the count of the refused lines not logged yet, if any.
    void report_refused();

private:
    // The count to log now (0: nothing); the burst ends after a second without a refusal, and a
    // burst that goes on is reported once a minute.
    int take_refused_if_due();
    void log_refused(int count) const;

    Events events_;
    QMutex intake_mutex_; // guards the queue check with the enqueue and the fields below
    int refused_ = 0;     // refused lines not logged yet
    QElapsedTimer last_refused_;
    QElapsedTimer burst_started_;
    TLineServer server_;
};
