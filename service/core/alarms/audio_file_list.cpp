/*
 * Each member of the recordings' list holds the list's mutex for exactly its own call; a caller
 * who must read and change entries together does so inside locked.
 */
#include "service/core/alarms/audio_file_list.h"

#include <QMutexLocker>

void TAudioFileList::add(TAudioFileObject entry) {
    QMutexLocker hold(&lock_);
    entries_.push_back(std::move(entry));
}

void TAudioFileList::locked(const std::function<void(std::vector<TAudioFileObject>&)>& fn) {
    QMutexLocker hold(&lock_);
    // fn must not call another member of this list, as the mutex is already held here.
    fn(entries_);
}

std::vector<TAudioFileObject> TAudioFileList::snapshot() const {
    QMutexLocker hold(&lock_);
    return entries_;
}

int TAudioFileList::size() const {
    QMutexLocker hold(&lock_);
    return static_cast<int>(entries_.size());
}

void TAudioFileList::clear() {
    QMutexLocker hold(&lock_);
    entries_.clear();
}
