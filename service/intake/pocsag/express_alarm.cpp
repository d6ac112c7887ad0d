/*
 * Keeps the remembered group addresses in one vector in the order they were added. add first drops
 * expired entries and any older entry of the same row, then appends the new one. check_old_data
 * drops expired entries, and empty drops all of them. Each operation writes through the optional
 * log callback.
 */
#include "service/intake/pocsag/express_alarm.h"

void TExpressAlarmList::add(int ricid, const QString& ric, const QString& sub, const QDateTime& uhrzeit,
                            int ttl_seconds, const QDateTime& now, int debuglevel) {
    // Expired entries go first, so the count logged below includes only live ones.
    check_old_data(ttl_seconds, now, debuglevel);
    // A newer telegram of the same group row replaces its entry.
    for (int i = count() - 1; i >= 0; --i) {
        const TExpressAlarmObject& e = entries_[size_t(i)];
        if (e.ricid != ricid)
            continue;
        if (debuglevel > 0)
            log(QStringLiteral("delete ExpressAlarm-Data:[%1][%2][%3][%4][]")
                    .arg(QString::number(i), QString::number(e.ricid), e.ric, e.sub));
        entries_.erase(entries_.begin() + i);
    }
    entries_.emplace_back(ricid, ric, sub, uhrzeit);
    if (debuglevel > 0)
        log(QStringLiteral("ExpressAlarm-Count:[%1]").arg(count()));
    if (debuglevel > 1) {
        for (int i = 0; i < count(); ++i) {
            const TExpressAlarmObject& e = entries_[size_t(i)];
            log(QStringLiteral("ExpressAlarm-Data:[%1][%2][%3][%4][%5]")
                    .arg(QString::number(i), QString::number(e.ricid), e.ric, e.sub,
                         e.uhrzeit.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz"))));
        }
    }
}

void TExpressAlarmList::check_old_data(int ttl_seconds, const QDateTime& now, int debuglevel) {
    if (debuglevel > 0)
        log(QStringLiteral("ea_check_old_data Anzahl:[%1]").arg(count()));
    for (int i = count() - 1; i >= 0; --i) {
        // The test is strict. With a ttl of 30 and a time of 10:00:00, the entry survives at
        // exactly 10:00:30 and is dropped from 10:00:30.001.
        if (!(now > entries_[size_t(i)].uhrzeit.addSecs(ttl_seconds)))
            continue;
        if (debuglevel > 0)
            log(QStringLiteral("ea_check_old_data delete item [%1]").arg(i));
        entries_.erase(entries_.begin() + i);
    }
}

void TExpressAlarmList::empty(int debuglevel) {
    if (debuglevel > 0)
        log(QStringLiteral("EmptyExpressAlarmlist-Start Anzahl:[%1]").arg(count()));
    for (int i = count() - 1; i >= 0; --i) {
        if (debuglevel > 0)
            log(QStringLiteral("EmptyExpressAlarmlist delete item [%1]").arg(i));
        // Each pass removes the last entry; i only numbers the log line.
        entries_.pop_back();
    }
    if (debuglevel > 0)
        log(QStringLiteral("EmptyExpressAlarmlist-Ende Anzahl:[%1]").arg(count()));
}
