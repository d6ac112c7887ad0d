#pragma once
// A receiver whose worker lives in a thread of its own: the worker's start runs there (it may
// take its time opening devices), its timers fire there, and its stop runs there before the
// thread ends. The worker offers start(), stop() and status() (readable from any thread).

#include "common/platform/blocking_invoke.h"
#include "common/platform/thread_end.h"
#include "service/core/receiver.h"

#include <QThread>
#include <memory>

template <class W> class TOwnThreadReceiver : public TReceiver {
public:
    TOwnThreadReceiver(QString name, std::unique_ptr<W> worker)
        : name_(std::move(name)), worker_(std::move(worker)) {}
    ~TOwnThreadReceiver() override { stop(); }

    W& worker() { return *worker_; }

    QString name() const override { return name_; }

    void start() override {
        thread_.setObjectName(name_);
        worker_->moveToThread(&thread_);
        bv_mark_thread_end(thread_);
        thread_.start();
        W* w = worker_.get();
        QMetaObject::invokeMethod(w, bv_handed_over([w] { w->start(); }), Qt::QueuedConnection);
    }

    void stop() override {
        if (!thread_.isRunning())
            return;
        W* w = worker_.get();
        bv_invoke_blocking(w, [w] { w->stop(); });
        thread_.quit();
        thread_.wait();
        bv_thread_waited(thread_);
    }

    TServiceStatus status() const override { return worker_->status(); }

private:
    QString name_;
    std::unique_ptr<W> worker_;
    QThread thread_;
};
