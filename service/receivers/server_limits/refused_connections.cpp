/*
 * Counts refusals and reports them with a one-second throttle. note() reports at once when the
 * last report is a second old; otherwise it arms a single-shot timer for the rest of that second,
 * and its flush() reports the sum.
 */
#include "service/receivers/server_limits/refused_connections.h"

#include <QTimer>
#include <utility>

TRefusedConnections::TRefusedConnections(std::function<void(int)> report, QObject* parent)
    : QObject(parent), report_(std::move(report)), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { flush(); });
}

void TRefusedConnections::note() {
    ++count_;
    if (timer_->isActive())
        return;
    // Before any report the clock is invalid, which counts as a full interval, so the first
    // refusal reports at once. With a report 300 ms ago, the timer is set for 700 ms.
    const qint64 since = last_report_.isValid() ? last_report_.elapsed() : report_interval_ms;
    if (since >= report_interval_ms)
        flush();
    else
        timer_->start(int(report_interval_ms - since));
}

void TRefusedConnections::flush() {
    timer_->stop();
    const int count = std::exchange(count_, 0);
    // Nothing counted means no report, and the interval clock is not restarted.
    if (count == 0)
        return;
    last_report_.start();
    if (report_)
        report_(count);
}

QString refused_connections_line(const QString& server, int count, int cap, bool per_address) {
    return QStringLiteral("!! %1: Verbindungen abgewiesen: %2 (höchstens %3 zugleich%4)")
        .arg(server)
        .arg(count)
        .arg(cap)
        .arg(per_address ? QStringLiteral(" je Adresse") : QString());
}
