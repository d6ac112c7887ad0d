#pragma once
// One FMS telegram as a receiver hands it to the FMS intake. A status from a vehicle (richtung
// "0") reaches the intake only when it passes the [fms] status filter; a status to a vehicle
// (richtung "1") always does.

#include <QMetaType>
#include <QString>

struct TFmsTelegram {
    QString kennung;  // the vehicle code
    QString status;   // the status digit (hexadecimal "0" … "F" to a vehicle)
    QString text;     // empty for a status from a vehicle
    QString richtung; // "0" vehicle to dispatch, "1" dispatch to vehicle

    bool operator==(const TFmsTelegram&) const = default;
};

Q_DECLARE_METATYPE(TFmsTelegram)
