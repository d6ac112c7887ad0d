// The start rows of the timer sources and the test-alarm supervision, and the check timer that
// both switch on (every 5000 ms in the main thread).
#include "service/core/timer_guard.h"
#include "service/host/bvwinservice.h"

void TBVWinService::enable_checkevent_timer() {
    run_in_main_thread([this] {
        connect(&tmr_checkevent, &QTimer::timeout, this, &TBVWinService::tmr_checkeventTimer,
                Qt::UniqueConnection);
        tmr_checkevent.start(5000);
    });
}

void TBVWinService::start_timer_sources() {
    writelog(QStringLiteral("Timer aktiv"));
    Steps.CloudEvents.timer_start();
    enable_checkevent_timer();
}

void TBVWinService::start_checkevents() {
    writelog(QStringLiteral("Event-Check aktiv"));
    Steps.CheckEvents.load_checkevents();
    // The test calls of the HTTP trigger and the console's test triggers refresh their rows
    // (both servers start after this row).
    Steps.HttpTriggerIntake.set_checkevent_update(
        [this](int id) { CheckEventList.checkevent_update(dsHTTPTRIGGER, id, now()); });
    Steps.TelnetIntake.set_checkevent_update(
        [this](int id) { CheckEventList.checkevent_update(dsTELNET, id, now()); });
    enable_checkevent_timer();
}

// A failing pass logs its line and the timer runs on (the supervision never switches itself off).
void TBVWinService::tmr_checkeventTimer() {
    TTimerHandlers::Scope running(timer_handlers_);
    TTimerGuard guard(tmr_checkevent, [this] { return !pipeline_open(); });
    if (!pipeline_open())
        return;
    Steps.CheckEvents.tmr_checkeventTimer();
}
