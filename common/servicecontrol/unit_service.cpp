#include "common/servicecontrol/unit_service.h"

#include "common/servicecontrol/systemctl_runner.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

using namespace bv::systemd;

namespace {

constexpr int kQueryTimeoutMs = 30000;

// The unit to control, or empty when the machine is not this computer or the name is unusable.
QString resolve_unit(const QString& machine, const QString& service) {
    if (!is_local_machine(machine) || !valid_service_name(service)) {
        return {};
    }
    return unit_name_for_service(service);
}

// Why a systemctl run gave no answer: its first line on standard error where it wrote one.
QString failure_of(const TSystemctlResult& result) {
    const QString message = result.err.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!result.started) {
        return QStringLiteral("%1 lässt sich nicht starten%2")
            .arg(systemctl_program(), message.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(message));
    }
    if (!result.finished) {
        return QStringLiteral("keine Antwort von systemctl innerhalb von %1 s").arg(kQueryTimeoutMs / 1000);
    }
    if (!message.isEmpty()) {
        return message;
    }
    return result.exit_code < 0 ? QStringLiteral("systemctl abgebrochen")
                                : QStringLiteral("systemctl endete mit %1").arg(result.exit_code);
}

// One state query. Its own time-out is not cut by the routine's bound, so that a query right at the end
// still gives a real answer.
TServiceQuery query_unit(const QString& unit) {
    const TSystemctlResult result = run_systemctl(
        {QStringLiteral("show"), QStringLiteral("-p"), QStringLiteral("ActiveState,LoadState"), unit},
        kQueryTimeoutMs);
    if (!result.ok()) {
        return {SERVICE_STATE_UNKNOWN, failure_of(result)};
    }
    QString load_state;
    QString active_state;
    const QStringList lines = result.out.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("LoadState="))) {
            load_state = line.mid(10);
        } else if (line.startsWith(QLatin1String("ActiveState="))) {
            active_state = line.mid(12);
        }
    }
    if (load_state.isEmpty()) {
        return {SERVICE_STATE_UNKNOWN, QStringLiteral("systemctl gab keinen Zustand")};
    }
    return {service_state_from_systemd(load_state, active_state), {}};
}

int query_state(const QString& unit) {
    return query_unit(unit).state;
}

int remaining_ms(const QDeadlineTimer& deadline) {
    return static_cast<int>(deadline.remainingTime());
}

// Queries the state every poll_ms while `pending` holds for it, until the deadline. Returns the last
// state read.
template <typename Pending>
int wait_while(const QString& unit, int state, const TServiceWait& wait, const QDeadlineTimer& deadline,
               Pending pending) {
    while (pending(state) && !deadline.hasExpired()) {
        QThread::msleep(
            static_cast<unsigned long>(std::clamp(wait.poll_ms, 1, std::max(1, remaining_ms(deadline)))));
        if (deadline.hasExpired()) {
            break;
        }
        state = query_state(unit);
    }
    return state;
}

} // namespace

int service_state_from_systemd(const QString& load_state, const QString& active_state) {
    if (load_state.isEmpty() || load_state == QLatin1String("not-found") ||
        load_state == QLatin1String("error")) {
        return SERVICE_STATE_UNKNOWN;
    }
    if (active_state == QLatin1String("active") || active_state == QLatin1String("reloading") ||
        active_state == QLatin1String("refreshing")) {
        return SERVICE_STATE_RUNNING;
    }
    if (active_state == QLatin1String("inactive") || active_state == QLatin1String("failed")) {
        return SERVICE_STATE_STOPPED;
    }
    if (active_state == QLatin1String("activating")) {
        return SERVICE_STATE_START_PENDING;
    }
    if (active_state == QLatin1String("deactivating") || active_state == QLatin1String("maintenance")) {
        return SERVICE_STATE_STOP_PENDING;
    }
    return SERVICE_STATE_UNKNOWN;
}

TServiceQuery service_query(const QString& machine, const QString& service) {
    if (!is_local_machine(machine)) {
        return {SERVICE_STATE_UNKNOWN, QStringLiteral("%1 ist nicht dieser Rechner").arg(machine)};
    }
    if (!valid_service_name(service)) {
        return {SERVICE_STATE_UNKNOWN, QStringLiteral("ungültiger Dienstname [%1]").arg(service)};
    }
    return query_unit(unit_name_for_service(service));
}

int service_get_status(const QString& machine, const QString& service) {
    return service_query(machine, service).state;
}

bool service_running(const QString& machine, const QString& service) {
    return service_get_status(machine, service) == SERVICE_STATE_RUNNING;
}

bool service_start(const QString& machine, const QString& service, const TServiceWait& wait) {
    const QString unit = resolve_unit(machine, service);
    if (unit.isEmpty()) {
        return false;
    }
    const QDeadlineTimer deadline(std::max(1, wait.limit_ms));
    // An unknown unit cannot be started, and a running one refuses a second start.
    const int before = query_state(unit);
    if (before == SERVICE_STATE_UNKNOWN || before == SERVICE_STATE_RUNNING) {
        return false;
    }
    // systemctl waits for the start job itself; the poll below covers a unit that is still starting.
    // Only a pending state is waited for: any other state after the request is final.
    const TSystemctlResult started =
        run_systemctl({QStringLiteral("--no-ask-password"), QStringLiteral("start"), unit},
                      std::max(1, remaining_ms(deadline)));
    if (!started.ok()) {
        return false;
    }
    int state = query_state(unit);
    state = wait_while(unit, state, wait, deadline, [](int s) { return s == SERVICE_STATE_START_PENDING; });
    return state == SERVICE_STATE_RUNNING;
}

bool service_stop(const QString& machine, const QString& service, const TServiceWait& wait) {
    const QString unit = resolve_unit(machine, service);
    if (unit.isEmpty()) {
        return false;
    }
    const QDeadlineTimer deadline(std::max(1, wait.limit_ms));
    const int before = query_state(unit);
    if (before == SERVICE_STATE_UNKNOWN) {
        return false;
    }
    const TSystemctlResult stopped =
        run_systemctl({QStringLiteral("--no-ask-password"), QStringLiteral("stop"), unit},
                      std::max(1, remaining_ms(deadline)));
    int state = query_state(unit);
    if (stopped.ok()) {
        state =
            wait_while(unit, state, wait, deadline, [](int s) { return s == SERVICE_STATE_STOP_PENDING; });
    }
    return state == SERVICE_STATE_STOPPED;
}
