// The decoder telnet clients' rows of the thread start-up and their stop steps. The clients are
// created, started, stopped and freed in the main thread, where their data events are handled.
#include "service/host/bvwinservice.h"

void TBVWinService::start_decoder_client(TTelnetSender which) {
    const auto s = settings();
    // The settings handle is fetched in the calling thread and captured, so the client is built
    // from the handle taken at call time.
    run_in_main_thread([this, s, which] {
        switch (which) {
        case FMS32:
            FMS32Thread = std::make_unique<TFMS32TelnetThread>(s->fms32.host, s->fms32_port(), 0);
            // Each client's ErrorData goes to its own logging slot and its export signal to its
            // data event. Both are connected before Start, so no early signal is missed.
            connect(FMS32Thread.get(), &TTelnetThread::ErrorData, this,
                    &TBVWinService::workData_FMS32_logging);
            connect(FMS32Thread.get(), &TFMS32TelnetThread::FMS32ExportData, this,
                    &TBVWinService::fms32_dataevent);
            FMS32Thread->setStart_wait_time(3);
            FMS32Thread->Start();
            break;
        case MONITORD:
            // monitord gets two empty strings where POC32 gets the configured password.
            MONITORDThread = std::make_unique<TMonitordTelnetThread>(s->monitord.host, s->monitord_port(), 0,
                                                                     QString(), QString());
            connect(MONITORDThread.get(), &TTelnetThread::ErrorData, this,
                    &TBVWinService::workData_MONITORD_logging);
            connect(MONITORDThread.get(), &TMonitordTelnetThread::MonitordExportData, this,
                    &TBVWinService::monitord_dataevent);
            MONITORDThread->setStart_wait_time(0);
            MONITORDThread->Start();
            break;
        case POC32:
            POC32Thread =
                std::make_unique<TPOC32TelnetThread>(s->poc32.host, s->poc32_port(), 0, s->poc32.passwort);
            connect(POC32Thread.get(), &TTelnetThread::ErrorData, this,
                    &TBVWinService::workData_POC32_logging);
            connect(POC32Thread.get(), &TPOC32TelnetThread::POC32ExportData, this,
                    &TBVWinService::poc32_dataevent);
            POC32Thread->setStart_wait_time(1);
            POC32Thread->Start();
            break;
        }
        // The status page's handler joins the client's StatusChange here once the page runs.
    });
}

// Stopping also runs in the main thread, where the clients were created.
void TBVWinService::stop_decoder_client(TTelnetSender which) {
    run_in_main_thread([this, which] {
        // This is a generic lambda, so one body serves all three unique_ptr types.
        const auto stop = [this](auto& field, const QString& line) {
            // A client that was never started, or is already stopped, is skipped without a log
            // line, so a repeated stop does nothing.
            if (!field)
                return;
            writelog(line);
            // The client is terminated before reset destroys it.
            field->Terminate();
            field.reset();
        };
        switch (which) {
        case FMS32:
            stop(FMS32Thread, QStringLiteral("beende FMS32Thread"));
            break;
        case MONITORD:
            stop(MONITORDThread, QStringLiteral("beende MONITORDThread"));
            break;
        case POC32:
            stop(POC32Thread, QStringLiteral("beende POC32Thread"));
            break;
        }
    });
}
