#pragma once
// The recordings noted for an upload to the alarm API: one entry per linked API key of a
// recorded alarm. The list guards itself; the upload timer walks it under its lock.

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <functional>
#include <vector>

struct TAudioFileObject {
    QString Fapikey;
    QString Faudiofilename; // the recording's name, without directory and extension
    QDateTime Fdate;        // when it was noted
};

class TAudioFileList {
public:
    void add(TAudioFileObject entry);
    // Runs fn on the entries under the list's lock (the upload scans and removes entries).
    void locked(const std::function<void(std::vector<TAudioFileObject>&)>& fn);
    std::vector<TAudioFileObject> snapshot() const;
    int size() const;
    void clear();

private:
    mutable QMutex lock_;
    std::vector<TAudioFileObject> entries_;
};
