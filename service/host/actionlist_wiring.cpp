// Row 30 of the start: the action-list executor, always. Its log goes to
// workData_ACTIONLIST_logging; the selection hands it the items of matched rows.
#include "service/host/bvwinservice.h"

void TBVWinService::create_actionlist_thread() {
    auto thread = std::make_unique<TActionListThread>(program_dir());
    thread->Fdebuglevel.store(debug_level());
    thread->set_LoggingData([this](const QString& text) { workData_ACTIONLIST_logging(text); });
    // Outputs go through the running IO-Warrior devices (nothing is switched once they have
    // closed).
    if (settings()->iow.aktiv)
        thread->set_iow_OutputEvent(
            [this](const QString& serial, int port, int device, int holdtime, bool inverted) {
                Steps.IowOutput.output_event(serial, port, device, holdtime, inverted);
            });
    TActionListThread* executor = thread.get();
    ACTIONLISTThread = std::move(thread);
    Steps.ActionListSelection.set_executor(
        [executor](int typ, const QString& parameter, const QString& text, const PAlarmData& alarmdata) {
            executor->insertitem(typ, parameter, text, alarmdata);
            return true;
        });
    executor->start();
}
