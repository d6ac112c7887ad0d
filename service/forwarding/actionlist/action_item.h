#pragma once
// One queued action item and the item types (column actionitem.TYP).

#include "common/constants/action_item_typ.h"
#include "service/core/alarms/alarm_data.h"

#include <QString>
#include <functional>

// Created by insertitem, freed by the executor after it ran; the alarm record is shared by every
// item of one request and released with the last of them.
struct TActionItemQueueObject {
    int Ftyp = 0;
    QString Fparameter{};
    QString Ftext{};
    PAlarmData FAlarmData{};
    QString Fjobuid{};
};

// Six characters, each a digit, an upper-case or a lower-case ASCII letter with equal chance.
QString new_jobuid();

// Where the selection hands an item: (type, parameter list, alarm text, alarm record). False when
// there is no executor to take it.
using TActionItemSink =
    std::function<bool(int typ, const QString& parameter, const QString& text, const PAlarmData& alarmdata)>;
