#pragma once
// One five-tone (ZVEI) telegram as a receiver hands it to the ZVEI intake.

#include "common/constants/data_source.h"

#include <QMetaType>
#include <QString>

struct TZveiTelegram {
    QString zvei;    // the five-tone code
    QString sirene;  // the siren field
    QString channel; // the receiver's channel, for the log only
    TRequestApp requestapp = asUnknown;

    bool operator==(const TZveiTelegram&) const = default;
};

Q_DECLARE_METATYPE(TZveiTelegram)
