// BVUpgrade: the updater. Runs in the foreground; SIGTERM or SIGINT runs the stop and ends the
// program with 0. "/install" and "/uninstall" write or remove its systemd unit.
#include "common/http/curl_global.h"
#include "common/platform/command_line.h"
#include "common/platform/signal_watcher.h"
#include "common/systemd/systemd_notifier.h"
#include "common/systemd/unit_install.h"
#include "updater/bvwin_upgrade_service.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    const TProgramArgs pa = program_args(argc, argv);
    const TCommandLine cl = read_command_line(pa, QStringLiteral("the updater"));
    if (!cl.error.isEmpty())
        return 2;

    // Before any thread starts; ends after the last one.
    const TCurlGlobal curl;
    QCoreApplication app(argc, argv);
    const QString program_dir = resolve_program_dir(cl, QCoreApplication::applicationDirPath());
    if (cl.action != TCommandLine::Run) {
        TUnitSpec unit;
        unit.service_name = QLatin1String(TBVWinUpgradeService::service_name);
        unit.display_name = QString::fromUtf8(TBVWinUpgradeService::description);
        unit.program_path = QCoreApplication::applicationFilePath();
        unit.program_dir = program_dir;
        unit.start_timeout_sec = 90;
        return handle_install_switches(pa.args, unit);
    }
    if (!program_dir_usable(pa, program_dir))
        return 1;

    TSystemdNotifier notifier;
    TBVWinUpgradeService service(program_dir, QCoreApplication::applicationFilePath(),
                                 TUpdateTiming::from_environment());
    service.set_echo_stderr(true);
    service.set_notifier(&notifier);

    TSignalWatcher signals_;
    QObject::connect(&signals_, &TSignalWatcher::received, &app, [&](int) {
        service.ServiceStop();
        QCoreApplication::quit();
    });
    service.ServiceStart();
    const int rc = app.exec();
    service.ServiceStop();
    return rc;
}
