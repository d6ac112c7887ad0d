// The maintenance timer: every 5000 ms in the main thread, each task runs when its own period
// has passed since its last run, then its time stamp is set to now.
#include "common/platform/process_memory.h"
#include "service/host/bvwinservice.h"
#include "service/host/maintenance/maintenance_schedule.h"
#include "service/host/maintenance/service_maintenance.h"

#include <exception>

namespace {
constexpr qint64 hour_seconds = 3600;
constexpr qint64 minutes_60 = 60 * 60;
} // namespace

void TBVWinService::tmr_wartungTimer() {
    tmr_wartung.run([this] { Maintenance.maintenance_tick(QDateTime::currentDateTime()); });
}

void TServiceMaintenance::maintenance_tick(const QDateTime& now) {
    const auto s = ctx_.settings();
    const int level = ctx_.debug_level();

    // One task: its line, its work in a guard of its own (a failure ends only this task), then
    // its stamp, so that a failing task is not retried before its next period.
    const auto task = [&](const QDateTime& last, qint64 period_seconds, const char* line,
                          const std::function<void()>& work) -> bool {
        if (!maintenance_due(last, period_seconds, now))
            return false;
        ctx_.writelog(QLatin1String(line));
        try {
            work();
        } catch (const std::exception& e) {
            ctx_.writelog(QStringLiteral("!!! tmr_wartungTimer [%1]").arg(QString::fromLocal8Bit(e.what())));
        } catch (...) {
            ctx_.writelog(QStringLiteral("!!! tmr_wartungTimer [unbekannter Fehler]"));
        }
        return true;
    };

    if (level > 50) {
        const qint64 used = memory_used();
        ctx_.writelog(
            QStringLiteral("memory used:[%1] overhead:[%2]").arg(used).arg(used - start_memory_used));
    }
    if (s->qualify.aktiv &&
        task(last_qualify_send, s->qualify.repeat, "Qualify-Check", [this] { qualify_search(); }))
        last_qualify_send = now;
    if (task(last_logfile_check, s->wartung.logfile_check_intervall * hour_seconds, "LogFile-Check",
             [&] { Delete_Old_Logfiles(now); }))
        last_logfile_check = now;
    if (task(last_weblogdata_check, minutes_60, "WebLog-Data-Check", [&] { Delete_Old_WebLogData(now); }))
        last_weblogdata_check = now;
    if (task(last_alarmdata_check, s->wartung.alarmdata_ttl, "AlarmData-Check",
             [&] { Delete_Old_AlarmData(now); }))
        last_alarmdata_check = now;
    if (task(last_recordings_check, s->wartung.logfile_check_intervall * hour_seconds, "Aufnahmen-Check",
             [&] { Delete_Old_Recordings(now); }))
        last_recordings_check = now;
    if (task(last_koordinaten_check, minutes_60, "Koordinaten-Check", [&] { Delete_Old_Koordinaten(now); }))
        last_koordinaten_check = now;
    if (task(last_te_double_check, minutes_60, "Texterkennung-Check", [&] { Delete_Old_TE_Double(now); }))
        last_te_double_check = now;
}

void TServiceMaintenance::set_maintenance_times(const QDateTime& now) {
    last_logfile_check = now;
    last_alarmdata_check = now;
    last_weblogdata_check = now;
    last_recordings_check = now;
    last_koordinaten_check = now;
    last_te_double_check = now;
    last_qualify_send = maintenance_zero_time();
}
