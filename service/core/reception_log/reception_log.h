#pragma once
// The producers' side of the reception log ([logging] sqlite): the intakes hand every ZVEI, POCSAG
// and SDS telegram they take in to `insert_zvei`, `insert_pocsag` and `insert_sds`, which queue
// one record for the logger thread. While no logger is attached (the switch is off, the logger
// has not started yet or has ended) a record is dropped at once.
//
// The queue holds at most 10 records; a producer waits while it is full. The logger attaches its
// queue when it starts and shuts it down when it ends: the queue outlives the thread (a producer
// that took it before the end keeps it alive), and a record put after the end is dropped.

#include "service/core/queues/blocking_queue.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <mutex>

enum TLoggingType : unsigned char { ltZVEI, ltPOCSAG, ltSDS };

// One queued record; only the fields of its type are filled.
struct TSQLiteLoggingQueueObject {
    TLoggingType Ftype = ltZVEI;
    QDateTime Fdate{};
    QString Ftext{};
    QString Fzvei{};
    QString Fpocsag_ric{};
    QString Fpocsag_sub{};
    QString Fsds_service{};
    QString Fsds_calling_identity_type{};
    QString Fsds_calling_identity{};
    QString Fsds_called_identity_type{};
    QString Fsds_called_identity{};
};

using TReceptionQueue = TBlockingQueue<TSQLiteLoggingQueueObject>;

class TReceptionLog {
public:
    static constexpr int queue_capacity = 10;

    // A fresh queue of 10 for a logger that is about to start; the producers use it from now on.
    std::shared_ptr<TReceptionQueue> attach();
    // The producers stop using the queue; it is shut down, so waiting producers return.
    void detach();
    bool attached() const;

    // Each queues one record, waiting while 10 wait; false when it was dropped.
    bool insert_zvei(const QString& zvei, const QDateTime& date);
    bool insert_pocsag(const QString& ric, const QString& sub, const QString& nachricht,
                       const QDateTime& date);
    bool insert_sds(const QString& service, const QString& calling_identity_type,
                    const QString& calling_identity, const QString& called_identity_type,
                    const QString& called_identity, const QString& nachricht, const QDateTime& date);

private:
    bool put(TSQLiteLoggingQueueObject record);

    mutable std::mutex mutex_;
    std::shared_ptr<TReceptionQueue> queue_;
};
