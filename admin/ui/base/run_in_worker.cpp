/*
 * Runs a job on a new thread while a local event loop keeps the caller's events flowing.
 */
#include "admin/ui/base/run_in_worker.h"

#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <memory>

bool run_in_worker(const std::function<bool()>& job) {
    std::atomic<bool> result = false;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&] { result = job(); }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (!worker->isFinished())
        loop.exec();
    // wait makes sure the thread has stopped before the unique_ptr deletes it.
    worker->wait();
    return result;
}
