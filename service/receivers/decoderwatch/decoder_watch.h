#pragma once
// The decision rules of the decoder watchdog, free of threads, timers and sound: when no decoder
// signal has been registered for `Fmax_no_signal_seconds`, the test sound is played (at most every
// `Fmin_between_playsound_seconds`); when the decoder stays silent `Fmax_waiting_signal_after_sound`
// seconds after a sound, `MissingSignal` is raised, once per sound. Times are whole seconds between
// two moments of the clock the owner hands in.
//
// `SignalDetected` may be called from any thread; everything else runs in the owner's thread.

#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>
#include <limits>

class TDecoderWatch {
public:
    using LogFn = std::function<void(const QString&)>;
    // Starts the sound in the file; returns an empty text when it plays, else the failure.
    using PlayFn = std::function<QString(const QString& path)>;
    using ClockFn = std::function<QDateTime()>;

    // Set before start().
    int FLogging_Level = 0;
    int FDeviceNumber = 0;
    QString FSoundFile;
    int Fmax_no_signal_seconds = 900;
    int Fmin_between_playsound_seconds = 120;
    int Fmax_waiting_signal_after_sound = 30;
    LogFn Logging;
    PlayFn Play;
    std::function<void()> MissingSignal;
    ClockFn Clock = [] { return QDateTime::currentDateTime(); };

    // The supervision begins: the last signal is now.
    void start();
    // A decoder signal: the last signal is now ("Signal hh:nn:ss").
    void SignalDetected();
    // One check step (every 3 s).
    void check_step();

    bool waiting_for_signal_after_sound() const { return FWaitingForSignalAfterSound; }

private:
    void log(const QString& text) const;
    void play_sound(const QDateTime& now);
    static qint64 seconds_between(const QDateTime& now, qint64 then_ms);

    // Milliseconds since the epoch; the sound counts as never played at first.
    std::atomic<qint64> Flast_MonitorSignal_detected{0};
    qint64 Flast_SoundFile_played = std::numeric_limits<qint64>::min();
    bool FWaitingForSignalAfterSound = false;
};
