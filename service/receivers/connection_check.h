#pragma once
// The life of a receiver that keeps a connection and checks it on a timer (TetraControl,
// multicast, MQTT): start() arms the check and runs it at once; finish() ends the receiver once,
// between the lines "DoTerminate start" and "DoTerminate fertig" (from debug level 1 on). No
// check runs after finish(). It belongs to the receiver's thread.

#include <QString>
#include <QTimer>
#include <functional>

class TConnectionCheck {
public:
    using LogFn = std::function<void(const QString&)>;

    TConnectionCheck(int interval_ms, std::function<void()> check);

    void start();
    // Stops the checks and runs `close`; nothing the second time.
    void finish(int debuglevel, const LogFn& log, const std::function<void()>& close);
    bool finished() const { return finished_; }

private:
    QTimer timer_;
    std::function<void()> check_;
    bool finished_ = false;
};
