#pragma once
// The uploads of recordings that wait for their file: pairs of the alarm API's event id and a
// recording's name. The list guards itself; the upload timer walks it under its lock, and takes
// the lock of the recordings' list (TAudioFileList) only while it holds this one.

#include <QMutex>
#include <QString>
#include <functional>
#include <vector>

struct TAudioPushObject {
    QString Feventid;
    QString Faudiofilename; // the recording's name, without directory and extension
};

class TAudioPushList {
public:
    void add(TAudioPushObject entry);
    // Runs fn on the entries under the list's lock.
    void locked(const std::function<void(std::vector<TAudioPushObject>&)>& fn);
    int size() const;
    void clear();

private:
    mutable QMutex lock_;
    std::vector<TAudioPushObject> entries_;
};
