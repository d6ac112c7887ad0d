// Start rows 12 and 13: the timer sources and the test-alarm supervision.
#include "service/host/bvwinservice.h"
#include "service/host/wiring/receiver_starts.h"

void TReceiverStarts::start_timer_sources() {
    svc_.writelog(QStringLiteral("Timer aktiv"));
    svc_.Steps.CloudEvents.timer_start();
    svc_.enable_checkevent_timer();
}

void TReceiverStarts::start_checkevents() {
    svc_.writelog(QStringLiteral("Event-Check aktiv"));
    svc_.Steps.CheckEvents.load_checkevents();
    // The test calls of the HTTP trigger and the console's test triggers refresh their rows
    // (both servers start after this row).
    svc_.Steps.HttpTriggerIntake.set_checkevent_update(
        [this](int id) { svc_.CheckEventList.checkevent_update(dsHTTPTRIGGER, id, svc_.now()); });
    svc_.Steps.TelnetIntake.set_checkevent_update(
        [this](int id) { svc_.CheckEventList.checkevent_update(dsTELNET, id, svc_.now()); });
    svc_.enable_checkevent_timer();
}
