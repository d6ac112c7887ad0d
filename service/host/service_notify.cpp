#include "service/host/service_notify.h"

#include "common/systemd/systemd_notifier.h"
#include "service/host/bvwinservice.h"

namespace {
// The three signals share one notifier, created on first use and kept for the rest of the process;
// its static initialisation is thread-safe in C++.
TSystemdNotifier& notifier() {
    static TSystemdNotifier instance;
    return instance;
}
} // namespace

void notify_service_ready() {
    notifier().ready();
}
void notify_service_stopping() {
    notifier().stopping();
}
void notify_stop_progress() {
    notifier().stop_progress();
}

void TBVWinService::report_stop_progress() {
    notify_stop_progress();
}
