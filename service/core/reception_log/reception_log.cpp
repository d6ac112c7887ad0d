/*
 * Implements the producers' side of the reception log around one shared pointer guarded by
 * `mutex_`. `attach` installs a fresh bounded queue, `detach` removes it, and each `insert_`
 * builds a record of its own type and hands it to `put`. `put` copies the pointer under the lock
 * and waits on the queue after releasing it. A producer that took the pointer before a detach
 * keeps that queue alive and sees it shut down rather than freed.
 */
#include "service/core/reception_log/reception_log.h"

// The new queue is made before the lock is taken. A queue still attached is shut down, so
// producers waiting on it return, and then it is replaced.
std::shared_ptr<TReceptionQueue> TReceptionLog::attach() {
    auto queue = std::make_shared<TReceptionQueue>(queue_capacity);
    std::lock_guard lock(mutex_);
    if (queue_)
        queue_->shutdown();
    queue_ = queue;
    return queue;
}

void TReceptionLog::detach() {
    std::shared_ptr<TReceptionQueue> old;
    {
        std::lock_guard lock(mutex_);
        // The pointer is swapped out under the lock, which makes `attached()` false at once; the
        // shutdown happens after the lock is released.
        old.swap(queue_);
    }
    if (old)
        old->shutdown();
}

bool TReceptionLog::attached() const {
    std::lock_guard lock(mutex_);
    return queue_ != nullptr;
}

bool TReceptionLog::put(TSQLiteLoggingQueueObject record) {
    // The copy keeps the queue alive while this producer waits even if a detach follows; with no
    // queue attached the record is dropped and false is returned.
    std::shared_ptr<TReceptionQueue> queue;
    {
        std::lock_guard lock(mutex_);
        queue = queue_;
    }
    // The wait for room happens outside the lock: the logger's end can still detach.
    return queue && queue->put(std::move(record));
}

bool TReceptionLog::insert_zvei(const QString& zvei, const QDateTime& date) {
    // Only the type, date and ZVEI fields are set; every other field keeps its default.
    return put({.Ftype = ltZVEI, .Fdate = date, .Fzvei = zvei});
}

bool TReceptionLog::insert_pocsag(const QString& ric, const QString& sub, const QString& nachricht,
                                  const QDateTime& date) {
    return put(
        {.Ftype = ltPOCSAG, .Fdate = date, .Ftext = nachricht, .Fpocsag_ric = ric, .Fpocsag_sub = sub});
}

bool TReceptionLog::insert_sds(const QString& service, const QString& calling_identity_type,
                               const QString& calling_identity, const QString& called_identity_type,
                               const QString& called_identity, const QString& nachricht,
                               const QDateTime& date) {
    return put({.Ftype = ltSDS,
                .Fdate = date,
                .Ftext = nachricht,
                .Fsds_service = service,
                .Fsds_calling_identity_type = calling_identity_type,
                .Fsds_calling_identity = calling_identity,
                .Fsds_called_identity_type = called_identity_type,
                .Fsds_called_identity = called_identity});
}
