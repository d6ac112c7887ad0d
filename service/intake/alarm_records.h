#pragma once
// The alarm records the ZVEI, FMS and SDS intakes put into the alarm list for the double test,
// and the record of such a telegram that the journal replays at a start: put back with the time it
// was first accepted, so that the same telegram again within the double window is a double, as it
// would have been without the restart.

#include "service/core/alarms/alarm_data.h"
#include "service/core/journal/journal_telegram.h"
#include "service/core/telegrams/sds_fields.h"

#include <QDateTime>
#include <QString>

PAlarmData zvei_alarm_record(const QString& zvei, const QString& sirene, const QDateTime& at);
PAlarmData fms_kennung_alarm_record(const QString& kennung, const QString& status, const QString& richtung,
                                    const QString& text, const QDateTime& at);
PAlarmData fms_issi_alarm_record(const QString& issi, const QString& status, const QDateTime& at);
PAlarmData sds_alarm_record(const TSdsFields& sds, const QDateTime& at);
PAlarmData telnet_alarm_record(const QString& identifier, const QString& text, const QDateTime& at);

// The record a replayed ZVEI, FMS or SDS telegram puts back; nullptr for the other kinds (the
// POCSAG search records its telegram itself, with the accepted time the telegram carries).
PAlarmData replayed_alarm_record(const TJournalTelegram& telegram, const QDateTime& accepted);
