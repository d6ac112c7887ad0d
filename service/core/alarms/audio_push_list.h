#pragma once
// The uploads of recordings that wait for their file: pairs of the alarm API's event id and a
// recording's name. The list guards itself; the upload timer walks it under its lock, and takes
// the lock of the recordings' list (TAudioFileList) only while it holds this one.

#include "service/core/alarms/guarded_list.h"

#include <QString>

struct TAudioPushObject {
    QString Feventid;
    QString Faudiofilename; // the recording's name, without directory and extension
};

class TAudioPushList : public TGuardedList<TAudioPushObject> {};
