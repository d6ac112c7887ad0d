// BVWinS: the alarm service. Runs in the foreground; SIGTERM or SIGINT runs the stop and ends
// the program with 0. A start whose configuration database cannot serve runs the stop at once and
// ends the program with 1, before readiness, so that systemd's restart policy applies.
#include "common/adminlog/writelogdir.h"
#include "common/http/curl_global.h"
#include "common/platform/command_line.h"
#include "common/platform/signal_watcher.h"
#include "common/platform/thread_end.h"
#include "common/platform/tsan_annotations.h"
#include "common/systemd/unit_install.h"
#include "service/host/bvwinservice.h"
#include "service/host/service_application.h"

#include <QThread>

int main(int argc, char** argv) {
    // Without TZ, glibc looks at /etc/localtime again for every local time it works out, a few
    // dozen times per alarm, and its threads wait on each other for it. With TZ naming the file it
    // is read once; a zone chosen for the machine later applies from the next start. A TZ given
    // in the environment is kept.
    setenv("TZ", ":/etc/localtime", 0);
    const TProgramArgs pa = program_args(argc, argv);
    const TCommandLine cl = read_command_line(pa, QStringLiteral("the alarm service"));
    if (!cl.error.isEmpty())
        return 2;

    // Before any thread starts; ends after the service and its threads.
    const TCurlGlobal curl;
    TServiceApplication app(argc, argv);
    const QString program_dir = resolve_program_dir(cl, QCoreApplication::applicationDirPath());
    if (cl.action != TCommandLine::Run) {
        // /install, /uninstall: write or remove the systemd unit and end.
        TUnitSpec unit;
        unit.service_name = QLatin1String(TBVWinService::service_name);
        unit.display_name = QLatin1String(TBVWinService::display_name);
        unit.program_path = QCoreApplication::applicationFilePath();
        unit.program_dir = program_dir;
        return handle_install_switches(pa.args, unit);
    }
    if (!program_dir_usable(pa, program_dir))
        return 1;
    set_admin_log_dir(program_dir);

    TBVWinService service(program_dir);
    service.set_echo_stderr(true);
    service.ServiceCreate(app);

    // Installed before the start, so that a stop signal never kills the program unstopped.
    bool stopping = false;
    TSignalWatcher signals_;
    // In the service control thread: the stop runs once, whether a signal or a failed start asks.
    bool stopped = false;
    const auto stop_and_quit = [&service, &app, &stopped](int exit_code) {
        if (!stopped) {
            stopped = true;
            service.ServiceStop();
        }
        QMetaObject::invokeMethod(
            &app, [&app, exit_code] { app.exit(exit_code); }, Qt::QueuedConnection);
    };

    // The service control thread runs the start and the stop in its own event loop; timers
    // that threads create while being constructed there live in it.
    QThread control;
    control.setObjectName(QStringLiteral("service control"));
    auto* control_context = new QObject;
    control_context->moveToThread(&control);
    QObject::connect(&control, &QThread::finished, control_context, &QObject::deleteLater);
    bv_mark_thread_end(control);
    control.start();
    QMetaObject::invokeMethod(control_context, bv_handed_over([&service, &stop_and_quit] {
                                  service.ServiceStart();
                                  if (service.start_failed())
                                      stop_and_quit(1);
                              }));

    QObject::connect(&signals_, &TSignalWatcher::received, &app, [&](int) {
        if (stopping)
            return;
        stopping = true;
        // Queued behind a start still under way.
        QMetaObject::invokeMethod(control_context, bv_handed_over([&stop_and_quit] { stop_and_quit(0); }));
    });

    const int exit_code = app.exec();
    control.quit();
    control.wait();
    bv_thread_waited(control);
    return exit_code;
}
