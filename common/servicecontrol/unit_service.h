#pragma once
// Service-control routines shared by the alarm service, the administration program and the updater:
// the state of a service, whether it runs, start and wait, stop and wait. They ask systemd through
// systemctl (see systemctl_runner.h); service names map to unit names without regard to case.
//
// None of them raises: every failure becomes the result 0 or false. They keep no state and may be
// called from any thread that Qt knows (they run systemctl through QProcess); start and stop block
// the caller while the unit changes state, bounded by TServiceWait::limit_ms.
//
// The machine name must denote this computer (empty, ".", "localhost", the host name); systemd on
// another computer is not reachable from here, so any other name gives 0 or false.

#include <QString>

// Service states, numbered as the administration program and the updater expect them.
enum TServiceState : int {
    SERVICE_STATE_UNKNOWN = 0,       // the unit is unknown or its state cannot be read
    SERVICE_STATE_STOPPED = 1,       // inactive or failed
    SERVICE_STATE_START_PENDING = 2, // activating
    SERVICE_STATE_STOP_PENDING = 3,  // deactivating
    SERVICE_STATE_RUNNING = 4,       // active or reloading
};

// How start and stop wait for the unit to reach its new state.
struct TServiceWait {
    int poll_ms = 250;     // pause between two state queries
    int limit_ms = 180000; // bound on the whole routine (request plus waiting); systemd's own start
                           // and stop time-outs are 90 s by default, so this outlasts them
};

// A state query and, when the state could not be read, why.
struct TServiceQuery {
    int state = SERVICE_STATE_UNKNOWN;
    QString error; // empty when systemd answered (also for a unit it does not know)
};

// Maps systemd's LoadState and ActiveState of a unit to a service state.
int service_state_from_systemd(const QString& load_state, const QString& active_state);

// The current state of the service; 0 when it is unknown or systemctl cannot tell.
int service_get_status(const QString& machine, const QString& service);
// The current state of the service; when systemctl cannot be run, fails or gives no state, the state
// is unknown and error says why (systemctl's own message where it gave one).
TServiceQuery service_query(const QString& machine, const QString& service);
// True exactly when service_get_status gives 4 (running); starting or stopping counts as not running.
bool service_running(const QString& machine, const QString& service);
// Starts the service and waits while it is starting. True when the last state read is running.
// A service that already runs is refused: the result is false although it runs.
bool service_start(const QString& machine, const QString& service, const TServiceWait& wait = {});
// Stops the service and waits while it is stopping. True when the last state known is stopped (so a
// service that was not running gives true).
bool service_stop(const QString& machine, const QString& service, const TServiceWait& wait = {});
