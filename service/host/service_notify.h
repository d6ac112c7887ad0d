#pragma once
// Readiness and stop progress for the service manager (systemd); without one they do nothing.

void notify_service_ready();
void notify_service_stopping();
// One more wait step of the stop: extends the manager's stop time-out.
void notify_stop_progress();
