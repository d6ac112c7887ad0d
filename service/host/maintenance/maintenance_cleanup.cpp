// The clean-ups of the maintenance timer for what exists in the service: the log files, the
// recordings, the web-log entries, the alarm records and the coordinates of pager alarms. Each
// guards itself.
#include "service/core/alarms/alarm_list.h"
#include "service/core/pipeline_context.h"
#include "service/core/weblog/weblog.h"
#include "service/host/logging/delete_old_files.h"
#include "service/host/maintenance/service_maintenance.h"

#include <exception>

namespace {
QString message_of(const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
}
} // namespace

// Every non-empty "*.log" file of [logging] dir, whichever program wrote it, that is
// [logging] days or more old. A file that cannot be deleted is reported and the walk goes on.
void TServiceMaintenance::Delete_Old_Logfiles(const QDateTime& now) {
    const auto s = ctx_.settings();
    if (ctx_.debug_level() > 2)
        ctx_.writelog(QStringLiteral("Delete_Old_Logfiles"));
    delete_old_files(s->logging.dir, QStringLiteral("*.log"), s->logging.days, now,
                     [this](const QString& message) {
                         ctx_.writelog(QStringLiteral("!!! Error Delete_Old_Logfiles: [%1]").arg(message));
                     });
}

// Every non-empty "*.wav" file of [soundcards] dir that is [soundcards] days or more old.
void TServiceMaintenance::Delete_Old_Recordings(const QDateTime& now) {
    const auto s = ctx_.settings();
    if (ctx_.debug_level() > 2)
        ctx_.writelog(QStringLiteral("Delete_Old_Recordings"));
    delete_old_files(s->soundcards.dir, QStringLiteral("*.wav"), s->soundcards.days, now,
                     [this](const QString& message) {
                         ctx_.writelog(QStringLiteral("!!! Error Delete_Old_Recordings: [%1]").arg(message));
                     });
}

// Entries older than [httpserver] logging_hours hours; the list stays locked for the walk.
void TServiceMaintenance::Delete_Old_WebLogData(const QDateTime& now) {
    if (ctx_.debug_level() > 2)
        ctx_.writelog(QStringLiteral("Delete_Old_WebLogData"));
    ctx_.web_log().WebLogList().delete_older_than(now, ctx_.settings()->httpserver.logging_hours);
}

// Alarm records whose AlarmZeit lies more than [wartung] alarmdata_ttl seconds before now. Only
// this clean-up removes records and new ones are appended at the end, so the positions found in
// the snapshot are those of the list when the records go.
void TServiceMaintenance::Delete_Old_AlarmData(const QDateTime& now) {
    const int level = ctx_.debug_level();
    if (level > 2)
        ctx_.writelog(QStringLiteral("Delete_Old_AlarmData"));
    try {
        const int ttl = ctx_.settings()->wartung.alarmdata_ttl;
        if (level > 1) {
            const std::vector<PAlarmData> records = ctx_.alarm_list().snapshot();
            for (int i = static_cast<int>(records.size()) - 1; i >= 0; --i)
                if (!records[i] || records[i]->AlarmZeit.addSecs(ttl) < now)
                    ctx_.writelog(QStringLiteral("lösche AlarmData [%1]").arg(i));
        }
        ctx_.alarm_list().remove_expired(ttl, now);
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! Error Delete_Old_AlarmData: [%1]").arg(message_of(e)));
    }
}

// Coordinates older than 10 minutes, walked from the last entry to the first. The list is used in
// the main thread only (search, forwarding and this clean-up).
void TServiceMaintenance::Delete_Old_Koordinaten(const QDateTime& now) {
    constexpr qint64 max_age_ms = 10 * 60 * 1000;
    const int level = ctx_.debug_level();
    if (level > 2)
        ctx_.writelog(QStringLiteral("Delete_Old_Koordinaten"));
    try {
        for (qsizetype i = PocsagKoordinatenList.size() - 1; i >= 0; --i) {
            if (!(PocsagKoordinatenList.at(i).AlarmZeit.addMSecs(max_age_ms) < now))
                continue;
            if (level > 1)
                ctx_.writelog(QStringLiteral("lösche Koordinaten [%1]").arg(i));
            PocsagKoordinatenList.removeAt(i);
        }
    } catch (const std::exception& e) {
        ctx_.writelog(QStringLiteral("!!! Error Delete_Old_Koordinaten: [%1]").arg(message_of(e)));
    }
}
