/*
 * The pending uploads' list takes its mutex for each call; locked runs the caller's function with
 * the mutex held, so a walk and its removals happen as one step.
 */
#include "service/core/alarms/audio_push_list.h"

#include <QMutexLocker>

void TAudioPushList::add(TAudioPushObject entry) {
    QMutexLocker hold(&lock_);
    entries_.push_back(std::move(entry));
}

void TAudioPushList::locked(const std::function<void(std::vector<TAudioPushObject>&)>& fn) {
    QMutexLocker hold(&lock_);
    fn(entries_);
}

int TAudioPushList::size() const {
    QMutexLocker hold(&lock_);
    return static_cast<int>(entries_.size());
}

void TAudioPushList::clear() {
    QMutexLocker hold(&lock_);
    entries_.clear();
}
