#pragma once
// The maintenance timer's work: every 5000 ms in the main thread, each task runs when its own
// period has passed since its last run, then its time stamp is set to now. The clean-ups guard
// themselves; a task that fails ends only itself.

#include "service/core/alarms/pocsag_koordinaten.h"

#include <QDateTime>
#include <atomic>

class TCheckEventSupervision;
class TPipelineContext;
class TTexterkennungDoubleList;

class TServiceMaintenance {
public:
    TServiceMaintenance(TPipelineContext& ctx, TPocsagKoordinatenList& koordinaten,
                        TTexterkennungDoubleList& te_doubles, TCheckEventSupervision& checkevents)
        : ctx_(ctx), PocsagKoordinatenList(koordinaten), TexterkennungDoubleList(te_doubles),
          CheckEvents(checkevents) {}

    // When each task last ran; set by the start (last_qualify_send to the zero date-time, so that
    // the first status report is due at the first tick). Main thread.
    QDateTime last_logfile_check;
    QDateTime last_weblogdata_check;
    QDateTime last_alarmdata_check;
    QDateTime last_recordings_check;
    QDateTime last_qualify_send;
    QDateTime last_koordinaten_check;
    QDateTime last_te_double_check;
    // The memory in use at the start, for the memory line above level 50.
    qint64 start_memory_used = 0;
    // Pending system updates as last reported by the update check; sent with the status report.
    std::atomic<int> qualify_updatefiles_count{0};
    void workData_WUS_filescount(int count) { qualify_updatefiles_count.store(count); }

    // Every stamp to now, the status report due at once (the start).
    void set_maintenance_times(const QDateTime& now);
    // One tick as of `now`: every task whose period has passed.
    void maintenance_tick(const QDateTime& now);

    void Delete_Old_AlarmData(const QDateTime& now);
    void Delete_Old_Koordinaten(const QDateTime& now);
    void Delete_Old_Logfiles(const QDateTime& now);
    void Delete_Old_Recordings(const QDateTime& now);
    void Delete_Old_TE_Double(const QDateTime& now);
    void Delete_Old_WebLogData(const QDateTime& now);
    // The periodic operating report ("qualify"), run when it is due.
    void qualify_search();

private:
    TPipelineContext& ctx_;
    TPocsagKoordinatenList& PocsagKoordinatenList;
    TTexterkennungDoubleList& TexterkennungDoubleList;
    TCheckEventSupervision& CheckEvents;
};
