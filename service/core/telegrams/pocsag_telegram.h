#pragma once
// One POCSAG telegram as a receiver hands it to the POCSAG intake, whichever receiver heard it.

#include "common/constants/data_source.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

struct TPocsagTelegram {
    QString ric;
    QString sub; // sub-address "0" … "3", "a" … "d" or empty, as the receiver wrote it
    QString text;
    QDateTime uhrzeit; // the telegram's own time; invalid when the receiver sends none
    TRequestApp requestapp = asUnknown;

    bool operator==(const TPocsagTelegram&) const = default;
};

Q_DECLARE_METATYPE(TPocsagTelegram)
