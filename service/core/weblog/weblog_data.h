#pragma once
// One entry of the operator's event list shown on the status page.

#include "common/constants/data_source.h"

#include <QDateTime>
#include <QString>

struct TWebLogData {
    QString Text;       // the event text as the caller formatted it (may hold CR LF)
    QDateTime Time;     // local time when the entry was made
    bool Error = false; // the caller's error flag
    TDataSource DataSource = dsUnknown;
    int DataSourceSub = 0; // the pager receiver's number for pager events, otherwise 0
    TRequestApp ApplicationSource = asUnknown;

    // Declared for telegram values; the service leaves them empty and nothing reads them.
    QString ZVEI;
    QString POCSAG_RIC;
    QString POCSAG_SUB;
    QString POCSAG_TEXT;
    QString FMS_KENNUNG;
    QString FMS_STATUS;
    QString FMS_TEXT;
    QString SDS_PROTOCOL;
    QString SDS_SERVICE;
    QString SDS_CALLING_IDENTITY;
    QString SDS_CALLING_IDENTITY_TYPE;
    QString SDS_CALLED_IDENTITY;
    QString SDS_CALLED_IDENTITY_TYPE;
    QString IOW_PORT;
    QString IOW_SERIALNUMBER;
    QString OUT_TEXT;
    int Debuglevel = 0;
};
