// Vehicle codes and current status in the configuration database, through short-lived database
// threads that the calling thread waits for under the database lock.
#include "service/host/bvwinservice.h"
#include "service/intake/fms_db_threads.h"

#include <optional>

namespace {

// The database file of the service's connection; empty (the thread then fails) once it is closed.
QString conn_str(TDM_service& dm) {
    return dm.connected() ? dm.database_file() : QString();
}

// The number of `fms` rows that carry the code, or nothing when the count failed (logged).
std::optional<int> count_fms_kennung(TBVWinService& service, const QString& kennung) {
    QMutexLocker db(&service.DM_service.db_lock());
    Tcount_fms_kennung thread;
    thread.ConnStr = conn_str(service.DM_service);
    thread.FKennung = kennung;
    if (!thread.run_and_wait()) {
        service.writelog(QStringLiteral("!!! alarm_fms_kennung_check: [%1]").arg(thread.Error));
        return std::nullopt;
    }
    return thread.Result;
}

} // namespace

bool TBVWinService::alarm_fms_kennung_check(const QString& kennung) {
    const std::optional<int> count = count_fms_kennung(*this, kennung);
    return count && *count >= 1;
}

bool TBVWinService::alarm_fms_kennung_insert(const QString& kennung) {
    QMutexLocker db(&DM_service.db_lock());
    Tinsert_fms_kennung thread;
    thread.ConnStr = conn_str(DM_service);
    thread.FKennung = kennung;
    if (!thread.run_and_wait()) {
        writelog(QStringLiteral("!!! alarm_fms_kennung_insert: [%1]").arg(thread.Error));
        return false;
    }
    return true;
}

void TBVWinService::alarm_fms_kennung_learn(const QString& kennung) {
    if (kennung.trimmed().isEmpty())
        return; // no vehicle to learn
    QMutexLocker db(&DM_service.db_lock());
    const std::optional<int> count = count_fms_kennung(*this, kennung);
    if (!count || *count > 0)
        return;
    writelog(QStringLiteral("neu anlegen: [%1]").arg(kennung));
    alarm_fms_kennung_insert(kennung);
}

bool TBVWinService::alarm_fms_status_set(const QString& kennung, const QString& status, bool by_issi) {
    QMutexLocker db(&DM_service.db_lock());
    Tupdate_fms_status thread;
    thread.ConnStr = conn_str(DM_service);
    thread.FKennung = kennung;
    thread.FStatus = status;
    thread.FByIssi = by_issi;
    if (!thread.run_and_wait()) {
        writelog(QStringLiteral("!!! alarm_fms_status_set [%1]").arg(thread.Error));
        return false;
    }
    return true;
}
