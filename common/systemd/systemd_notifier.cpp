/*
 * Turns the notifier's calls into sd_notify messages, adding a single-line STATUS when a text is
 * given, and sends nothing while NOTIFY_SOCKET is unset. stopping() and stop_progress() share
 * stop_clock_ under mutex_: whichever runs first starts it, so the stop limit counts from the
 * first of them.
 */
#include "common/systemd/systemd_notifier.h"

#include <QMutexLocker>

#include <systemd/sd-daemon.h>

namespace {

QString with_status(const QString& message, const QString& status) {
    return status.isEmpty() ? message : message + QStringLiteral("\nSTATUS=") + status;
}

// A status text must stay on one line: a line break would start another assignment.
QString one_line(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

TSystemdNotifier::TSystemdNotifier(std::chrono::milliseconds stop_limit) : stop_limit_(stop_limit) {}

bool TSystemdNotifier::enabled() {
    return !qEnvironmentVariableIsEmpty("NOTIFY_SOCKET");
}

bool TSystemdNotifier::notify(const QString& message) {
    if (!enabled()) {
        return false;
    }
    // sd_notify returns a positive value only when the message was sent, so both a missing socket
    // and an error give false.
    return sd_notify(0, message.toUtf8().constData()) > 0;
}

bool TSystemdNotifier::ready(const QString& status) {
    return notify(with_status(QStringLiteral("READY=1"), one_line(status)));
}

bool TSystemdNotifier::stopping(const QString& status) {
    {
        QMutexLocker lock(&mutex_);
        if (!stop_clock_.isValid()) {
            stop_clock_.start();
        }
    }
    return notify(with_status(QStringLiteral("STOPPING=1"), one_line(status)));
}

bool TSystemdNotifier::status(const QString& text) {
    return notify(QStringLiteral("STATUS=") + one_line(text));
}

bool TSystemdNotifier::extend_timeout(std::chrono::microseconds extension) {
    return notify(QStringLiteral("EXTEND_TIMEOUT_USEC=%1").arg(static_cast<qint64>(extension.count())));
}

bool TSystemdNotifier::stop_progress() {
    {
        QMutexLocker lock(&mutex_);
        if (!stop_clock_.isValid()) {
            stop_clock_.start();
        }
        // elapsed() and count() are both milliseconds: with the default limit, reports end once
        // 600000 ms have passed.
        if (stop_clock_.elapsed() >= stop_limit_.count()) {
            return false;
        }
    }
    return extend_timeout(kStopStepExtension);
}
