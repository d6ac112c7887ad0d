#pragma once
// A sound-card recorder (TOwnThreadReceiver): it captures one input (the index in the list of
// sound inputs), measures its level every 100 ms and writes WAV files (TWavWriter, locked while
// written). Level kind (rtONAUDIOPEGEL): a file starts when the level reaches the threshold and
// stops `Frecordtime_sec_min` seconds after the last loud moment, at `Frecordtime_sec_max`, or
// when the free space runs out. On-demand kind (rtONDEMAND): the file starts at once and the
// recorder ends itself (`Finished`) when the file stops.
//
// Everything runs in the recorder's thread: capture, meter, writer and the 500 ms supervision.
// The steps (`feed`, `level_notification`, `supervise`) are public so that tests can drive them
// with synthetic samples and their own clock, without a sound card.

#include "common/audio/frame_loss.h"
#include "common/audio/recording_rules.h"
#include "common/audio/wav_writer.h"
#include "common/constants/service_status.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QAudioSource;
class QIODevice;

class TRecordingThread : public QObject {
    Q_OBJECT
public:
    explicit TRecordingThread(QObject* parent = nullptr);
    ~TRecordingThread() override;

    // Set before the start.
    TRecordingType FRecordingType = rtONAUDIOPEGEL;
    int Fgain_min = 25;
    int FDeviceNumber = 0;
    int Frecordtime_sec_min = 3;
    int Frecordtime_sec_max = 1800;
    int FLogging_Level = 0;
    QString FPreFileName = QStringLiteral("audio");
    QString FFolderName; // ends in '/'
    int FBitsPerSample = 16;
    int FChannels = 2;
    int FSampleRate = 22050;
    bool Frecord_files = false;
    int Fmin_free_space = 5;
    int Fspace_check_repeat_time = 300;
    int supervision_interval_ms = 500;
    std::function<void(const QString&)> Logging;
    std::function<void(TServiceStatus)> StatusChange;
    std::function<void(int)> GainChange;
    // The on-demand recorder has ended its file; called in the recorder's thread.
    std::function<void()> Finished;
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
    // Milliseconds of a clock that never steps (the lost-frames count): steady_clock when not set.
    std::function<qint64()> MonotonicMs = [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    // Whole gigabytes free for the folder; raises on failure. QStorageInfo when not set.
    std::function<qint64(const QString& folder)> FreeSpace;

    // --- TOwnThreadReceiver ---
    void start();
    void stop();
    TServiceStatus status() const { return recording_.load() ? stRECORDING : stNOTHING; }

    // --- the steps ---
    // The capture's samples (interleaved 16 bit, `channels` per frame at `rate`): written to the
    // file under way and measured; every 100 ms of them give one level notification.
    void feed(const qint16* samples, qint64 count, int rate, int channels);
    void level_notification(int level);
    void supervise();
    void check_freespace();
    // The capture's frames against the monotonic clock over a sliding window (TFrameLoss): frames
    // that never arrived, while others still do, were lost (an overrun of the capture), logged
    // "!! FAudioIn_Gain_Overrun". Called by `supervise`. A capture that is late keeps its frames
    // and catches up; one that stalls delivers nothing; a card's clock that drifts a little and a
    // step of the wall clock lose nothing: none of them is an overrun.
    void check_lost_frames();
    // The on-demand file starts (the capture format must be known).
    void start_ondemand(int rate, int channels);

    bool recording() const { return recording_.load(); }
    QString current_file() const { return writer_.path(); }
    bool free_space_available() const { return Ffree_space_avail; }

private:
    void log(const QString& text) const;
    void check_gain(int level);
    void check_gain_ondemand(int level);
    bool start_file(const QString& name);
    void stop_file();
    void terminate_ondemand();
    void read_capture();

    QTimer timer_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* source_io_ = nullptr;
    TWavWriter writer_;
    std::atomic<bool> recording_{false};
    bool terminated_ = false;
    int rate_ = 0;
    int channels_ = 0;
    int gain_value_ = 0;
    QDateTime Frecordtime_start;
    QDateTime file_started_;
    bool Ffree_space_avail = true;
    QDateTime Flast_free_space_check;
    // The meter's window: peak so far and frames still missing to 100 ms.
    int window_peak_ = 0;
    qint64 window_frames_ = 0;
    std::vector<qint16> pending_; // bytes of a frame cut by the capture
    TFrameLoss frame_loss_;
};
