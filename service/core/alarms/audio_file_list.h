#pragma once
// The recordings noted for an upload to the alarm API: one entry per linked API key of a
// recorded alarm. The list guards itself; the upload timer walks it under its lock.

#include "service/core/alarms/guarded_list.h"

#include <QDateTime>
#include <QString>

struct TAudioFileObject {
    QString Fapikey;
    QString Faudiofilename; // the recording's name, without directory and extension
    QDateTime Fdate;        // when it was noted
};

class TAudioFileList : public TGuardedList<TAudioFileObject> {};
