#pragma once
// Tells systemd about the service's life cycle through sd_notify: ready after the start, stopping,
// progress of the stop, and a status text. Every call does nothing (and returns false) when the program
// does not run under a Type=notify unit, i.e. when NOTIFY_SOCKET is unset.

#include <QElapsedTimer>
#include <QMutex>
#include <QString>

#include <chrono>

class TSystemdNotifier {
public:
    // Time that one stop progress report grants: the stop waits in steps of 1500 ms, so this covers a
    // step with room to spare.
    static constexpr std::chrono::milliseconds kStopStepExtension{5000};
    // Bound on the whole stop as far as the progress reports stretch it. After that systemd's own stop
    // time-out applies again and a thread that never ends no longer holds up a shutdown of the station.
    static constexpr std::chrono::minutes kDefaultStopLimit{10};

    explicit TSystemdNotifier(std::chrono::milliseconds stop_limit = kDefaultStopLimit);

    // True when NOTIFY_SOCKET is set.
    static bool enabled();
    // Sends one raw notification ("READY=1", ...). True when systemd was told.
    static bool notify(const QString& message);

    // READY=1, with STATUS= when a text is given.
    bool ready(const QString& status = {});
    // STOPPING=1, with STATUS= when a text is given. Starts the stop's clock for stop_progress().
    bool stopping(const QString& status = {});
    // STATUS=<text>.
    bool status(const QString& text);
    // EXTEND_TIMEOUT_USEC=<usec>.
    bool extend_timeout(std::chrono::microseconds extension);
    // One progress report of the stop (after each 1500 ms wait step that timed out): extends the stop
    // time-out by kStopStepExtension while the stop runs for less than the stop limit. False once the
    // limit is reached or when systemd was not told.
    bool stop_progress();

private:
    QMutex mutex_;
    QElapsedTimer stop_clock_;
    std::chrono::milliseconds stop_limit_;
};
