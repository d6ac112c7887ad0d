#pragma once
// One level meter: the sound recorder TRecordingThread in its level kind, writing no files, in a
// QThread of its own. Its start, its timers and its stop run in that thread; GainChange and
// Logging are called there too. The meter asks its thread to end without waiting (the window stays
// responsive) and waits for it only when it is freed.

#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class TRecordingThread;

class TLevelMeter {
public:
    // `device`: the index among QMediaDevices::audioInputs(); `folder`: where the free space is
    // checked. Nothing runs before start().
    TLevelMeter(const QString& name, int device, const QString& folder,
                std::function<void(const QString&)> logging, std::function<void(int)> gain_change);
    // Stops the thread, waits for it and frees the recorder.
    ~TLevelMeter();
    TLevelMeter(const TLevelMeter&) = delete;
    TLevelMeter& operator=(const TLevelMeter&) = delete;

    void start();
    // Asks the recorder to stop and its thread to end; returns at once.
    void request_stop();
    // request_stop, then waits until the thread has ended.
    void stop_and_wait();

    TRecordingThread& recorder() { return *recorder_; }

private:
    std::unique_ptr<TRecordingThread> recorder_;
    QThread thread_;
    bool stop_requested_ = false;
};
