#include "admin/ui/sound/level_meter.h"

#include "common/audio/recording_thread.h"
#include "common/platform/thread_end.h"
#include "common/platform/tsan_annotations.h"

TLevelMeter::TLevelMeter(const QString& name, int device, const QString& folder,
                         std::function<void(const QString&)> logging, std::function<void(int)> gain_change)
    : recorder_(std::make_unique<TRecordingThread>()) {
    // The recorder's defaults are the meter's: the level kind, no files.
    recorder_->FRecordingType = rtONAUDIOPEGEL;
    recorder_->Frecord_files = false;
    recorder_->FDeviceNumber = device;
    recorder_->FFolderName = folder;
    recorder_->Logging = std::move(logging);
    recorder_->GainChange = std::move(gain_change);
    thread_.setObjectName(name);
}

TLevelMeter::~TLevelMeter() {
    stop_and_wait();
}

void TLevelMeter::start() {
    if (thread_.isRunning() || stop_requested_)
        return;
    recorder_->moveToThread(&thread_);
    bv_mark_thread_end(thread_);
    thread_.start();
    TRecordingThread* r = recorder_.get();
    QMetaObject::invokeMethod(r, bv_handed_over([r] { r->start(); }), Qt::QueuedConnection);
}

// The stop runs in the recorder's thread after its start, and ends that thread's loop there: a
// quit() from here could end the loop before the queued stop has run.
void TLevelMeter::request_stop() {
    if (stop_requested_ || !thread_.isRunning())
        return;
    stop_requested_ = true;
    TRecordingThread* r = recorder_.get();
    QThread* t = &thread_;
    QMetaObject::invokeMethod(r, bv_handed_over([r, t] {
                                  r->stop();
                                  t->quit();
                              }),
                              Qt::QueuedConnection);
}

void TLevelMeter::stop_and_wait() {
    request_stop();
    thread_.wait();
    bv_thread_waited(thread_);
}
