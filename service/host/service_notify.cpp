#include "service/host/service_notify.h"

#include "service/host/bvwinservice.h"

#include <systemd/sd-daemon.h>

void notify_service_ready() {
    sd_notify(0, "READY=1");
}
void notify_service_stopping() {
    sd_notify(0, "STOPPING=1");
}
void notify_stop_progress() {
    sd_notify(0, "EXTEND_TIMEOUT_USEC=3000000");
}

void TBVWinService::report_stop_progress() {
    notify_stop_progress();
}
