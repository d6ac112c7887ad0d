// The test-alarm supervision's check timer (every 5000 ms in the main thread), switched on by the
// start rows of the timer sources and of the supervision.
#include "service/host/bvwinservice.h"

void TBVWinService::enable_checkevent_timer() {
    run_in_main_thread([this] {
        connect(&tmr_checkevent, &QTimer::timeout, this, &TBVWinService::tmr_checkeventTimer,
                Qt::UniqueConnection);
        tmr_checkevent.enable(5000);
    });
}

// A failing pass logs its line and the timer runs on (the supervision never switches itself off).
void TBVWinService::tmr_checkeventTimer() {
    tmr_checkevent.run([this] { Steps.CheckEvents.tmr_checkeventTimer(); });
}
