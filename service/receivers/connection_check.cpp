/*
 * finished_ gates every path, so after finish() neither start() nor a pending timeout runs the
 * check, and close runs on the first finish() only.
 */
#include "service/receivers/connection_check.h"

TConnectionCheck::TConnectionCheck(int interval_ms, std::function<void()> check) : check_(std::move(check)) {
    timer_.setInterval(interval_ms);
    // The timer repeats, so the check runs every interval_ms until finish().
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (!finished_)
            check_();
    });
}

void TConnectionCheck::start() {
    if (finished_)
        return;
    timer_.start();
    check_();
}

void TConnectionCheck::finish(int debuglevel, const LogFn& log, const std::function<void()>& close) {
    if (finished_)
        return;
    finished_ = true;
    if (debuglevel >= 1)
        log(QStringLiteral("DoTerminate start"));
    timer_.stop();
    close();
    if (debuglevel >= 1)
        log(QStringLiteral("DoTerminate fertig"));
}
