/*
 * Builds a systemctl command line for a reboot or power-off and hands it to run_systemctl after an
 * optional blocking wait. A computer that is_local_machine rejects, or a result that is not ok,
 * gives false and one log line.
 */
#include "common/systemd/windows_shutdown.h"

#include "common/servicecontrol/systemctl_runner.h"

#include <QThread>

using namespace bv::systemd;

bool WindowsShutDown(const QString& Computer, const QString& Msg, quint16 Time, bool Force, bool Reboot,
                     const std::function<void(const QString&)>& log) {
    // Every failure path goes through this lambda, so the log line is written once and false is
    // returned; an empty log callback is skipped.
    const auto fail = [&log]() {
        if (log) {
            log(QStringLiteral("Fehler beim Windows-Shutdown aufgetreten."));
        }
        return false;
    };
    if (!is_local_machine(Computer)) {
        return fail();
    }
    if (Time > 0) {
        QThread::sleep(Time);
    }
    QStringList args{QStringLiteral("--no-ask-password")};
    if (Force) {
        args << QStringLiteral("-i");
    }
    QString message = Msg;
    // Line breaks become blanks so the reason stays one argument on one line; a message of only
    // blanks is left out.
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    message.replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (!message.trimmed().isEmpty()) {
        args << QStringLiteral("--message=") + message;
    }
    args << (Reboot ? QStringLiteral("reboot") : QStringLiteral("poweroff"));
    const TSystemctlResult result = run_systemctl(args, 60000);
    return result.ok() ? true : fail();
}
