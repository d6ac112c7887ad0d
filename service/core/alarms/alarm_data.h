#pragma once
// One alarm record: kept in the service's alarm list for the double tests, and handed with
// action-list items to the executor.

#include "common/constants/data_source.h"

#include <QDateTime>
#include <QString>
#include <memory>

struct TAlarmData {
    QString ZVEI;
    QString ZVEI_SIRENE;
    QString POCSAG_RIC;
    QString POCSAG_SUB;
    QString POCSAG_TEXT;
    QString FMS_KENNUNG;
    QString FMS_STATUS;
    QString FMS_BAUSTUFE;
    QString FMS_RICHTUNG;
    QString FMS_OPTA;
    QString FMS_ISSI;
    QString FMS_TKI;
    QString FMS_TEXT;
    QString SDS_PROTOCOL;
    QString SDS_SERVICE;
    QString SDS_CALLING_IDENTITY;
    QString SDS_CALLING_IDENTITY_TYPE;
    QString SDS_CALLED_IDENTITY;
    QString SDS_CALLED_IDENTITY_TYPE;
    QString SDS_TEXT;
    QString TELNET_IDENTIFIER;
    QString TELNET_TEXT;
    QString MELDER_TEXT;
    QString MELDER_INFO;
    QDateTime AlarmZeit;
    TDataSource DataSource = dsUnknown;
    QString Longitude;
    QString Latitude;
};

// The record shared by every action-list item of one request; freed after the last one.
using PAlarmData = std::shared_ptr<TAlarmData>;
