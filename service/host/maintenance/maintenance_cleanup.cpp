// The clean-ups of the maintenance timer for what exists in the service: the log files, the
// recordings, the web-log entries, the alarm records and the coordinates of pager alarms. Each
// guards itself.
#include "service/host/bvwinservice.h"
#include "service/host/logging/delete_old_files.h"

#include <exception>

namespace {
QString message_of(const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
}
} // namespace

// Every non-empty "*.log" file of [logging] dir, whichever program wrote it, that is
// [logging] days or more old. A file that cannot be deleted is reported and the walk goes on.
void TBVWinService::Delete_Old_Logfiles(const QDateTime& now) {
    const auto s = settings();
    if (debug_level() > 2)
        writelog(QStringLiteral("Delete_Old_Logfiles"));
    delete_old_files(s->logging.dir, QStringLiteral("*.log"), s->logging.days, now,
                     [this](const QString& message) {
                         writelog(QStringLiteral("!!! Error Delete_Old_Logfiles: [%1]").arg(message));
                     });
}

// Every non-empty "*.wav" file of [soundcards] dir that is [soundcards] days or more old.
void TBVWinService::Delete_Old_Recordings(const QDateTime& now) {
    const auto s = settings();
    if (debug_level() > 2)
        writelog(QStringLiteral("Delete_Old_Recordings"));
    delete_old_files(s->soundcards.dir, QStringLiteral("*.wav"), s->soundcards.days, now,
                     [this](const QString& message) {
                         writelog(QStringLiteral("!!! Error Delete_Old_Recordings: [%1]").arg(message));
                     });
}

// Entries older than [httpserver] logging_hours hours; the list stays locked for the walk.
void TBVWinService::Delete_Old_WebLogData(const QDateTime& now) {
    if (debug_level() > 2)
        writelog(QStringLiteral("Delete_Old_WebLogData"));
    WebLog.WebLogList().delete_older_than(now, settings()->httpserver.logging_hours);
}

// Alarm records whose AlarmZeit lies more than [wartung] alarmdata_ttl seconds before now. Only
// this clean-up removes records and new ones are appended at the end, so the positions found in
// the snapshot are those of the list when the records go.
void TBVWinService::Delete_Old_AlarmData(const QDateTime& now) {
    const int level = debug_level();
    if (level > 2)
        writelog(QStringLiteral("Delete_Old_AlarmData"));
    try {
        const int ttl = settings()->wartung.alarmdata_ttl;
        if (level > 1) {
            const std::vector<PAlarmData> records = AlarmList.snapshot();
            for (int i = static_cast<int>(records.size()) - 1; i >= 0; --i)
                if (!records[i] || records[i]->AlarmZeit.addSecs(ttl) < now)
                    writelog(QStringLiteral("lösche AlarmData [%1]").arg(i));
        }
        AlarmList.remove_expired(ttl, now);
    } catch (const std::exception& e) {
        writelog(QStringLiteral("!!! Error Delete_Old_AlarmData: [%1]").arg(message_of(e)));
    }
}

// Coordinates older than 10 minutes, walked from the last entry to the first. The list is used in
// the main thread only (search, forwarding and this clean-up).
void TBVWinService::Delete_Old_Koordinaten(const QDateTime& now) {
    constexpr qint64 max_age_ms = 10 * 60 * 1000;
    const int level = debug_level();
    if (level > 2)
        writelog(QStringLiteral("Delete_Old_Koordinaten"));
    try {
        for (qsizetype i = Steps.PocsagKoordinatenList.size() - 1; i >= 0; --i) {
            if (!(Steps.PocsagKoordinatenList.at(i).AlarmZeit.addMSecs(max_age_ms) < now))
                continue;
            if (level > 1)
                writelog(QStringLiteral("lösche Koordinaten [%1]").arg(i));
            Steps.PocsagKoordinatenList.removeAt(i);
        }
    } catch (const std::exception& e) {
        writelog(QStringLiteral("!!! Error Delete_Old_Koordinaten: [%1]").arg(message_of(e)));
    }
}
