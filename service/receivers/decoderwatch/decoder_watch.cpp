/*
 * Implements the watchdog's timing rules over two stored moments: the last decoder signal and the
 * last sound that started. The signal time is atomic because SignalDetected may come from another
 * thread. check_step may first play the test sound, then decides whether the silence after that
 * sound has lasted long enough to raise MissingSignal.
 */
#include "service/receivers/decoderwatch/decoder_watch.h"

#include <QFileInfo>
#include <limits>

void TDecoderWatch::log(const QString& text) const {
    if (Logging)
        Logging(text);
}

qint64 TDecoderWatch::seconds_between(const QDateTime& now, qint64 then_ms) {
    // The minimum marks a sound never played; mapping it to the largest int makes every threshold
    // pass, so the first sound may play at once.
    if (then_ms == std::numeric_limits<qint64>::min())
        return std::numeric_limits<int>::max();
    const qint64 ms = now.toMSecsSinceEpoch() - then_ms;
    // Absolute difference: a clock set backwards still yields elapsed seconds; 90 500 ms either
    // way gives 90.
    return (ms < 0 ? -ms : ms) / 1000;
}

void TDecoderWatch::start() {
    Flast_MonitorSignal_detected.store(Clock().toMSecsSinceEpoch());
}

void TDecoderWatch::SignalDetected() {
    const QDateTime now = Clock();
    Flast_MonitorSignal_detected.store(now.toMSecsSinceEpoch());
    log(QStringLiteral("Signal %1").arg(now.toString(QStringLiteral("hh:mm:ss"))));
}

void TDecoderWatch::check_step() {
    const QDateTime now = Clock();
    const qint64 last_signal = Flast_MonitorSignal_detected.load();
    // Example with defaults: a signal 900 s ago and no sound yet gives 900 >= 900 and INT_MAX >=
    // 120, so the sound plays. A step 3 s later finds the sound only 3 s old and plays nothing.
    if (seconds_between(now, last_signal) >= Fmax_no_signal_seconds &&
        seconds_between(now, Flast_SoundFile_played) >= Fmin_between_playsound_seconds) {
        log(QStringLiteral("Last Signal %1")
                .arg(QDateTime::fromMSecsSinceEpoch(last_signal).toString(QStringLiteral("hh:mm:ss"))));
        play_sound(now);
    }
    // A signal registered meanwhile (another thread) counts from here on. A signal after the
    // sound has answered it: its wait ends, so a later absence cannot raise the event before a
    // sound of its own has gone unanswered.
    const qint64 signal_now = Flast_MonitorSignal_detected.load();
    if (FWaitingForSignalAfterSound && signal_now >= Flast_SoundFile_played)
        FWaitingForSignalAfterSound = false;
    if (seconds_between(now, signal_now) < Fmax_no_signal_seconds || !FWaitingForSignalAfterSound)
        return;
    const qint64 since_sound = seconds_between(now, Flast_SoundFile_played);
    if (FLogging_Level > 20)
        log(QStringLiteral("info MissindSignal %1  >= %2")
                .arg(since_sound)
                .arg(Fmax_waiting_signal_after_sound));
    // Example: sound at t and no signal since. At t+27, 27 < 30 returns; at t+30 the event is
    // raised.
    if (since_sound < Fmax_waiting_signal_after_sound)
        return;
    if (FLogging_Level > 20)
        log(QStringLiteral(" => MissindSignal %1  >= %2")
                .arg(since_sound)
                .arg(Fmax_waiting_signal_after_sound));
    // Cleared before the event: a handler that fails does not raise it again at every step.
    FWaitingForSignalAfterSound = false;
    if (MissingSignal)
        MissingSignal();
}

void TDecoderWatch::play_sound(const QDateTime& now) {
    log(QStringLiteral("play"));
    if (!QFileInfo(FSoundFile).isFile()) {
        log(QStringLiteral("!! Sounddatei fehlt %1").arg(FSoundFile));
        return;
    }
    log(QStringLiteral("play device %1").arg(FDeviceNumber));
    const QString error = Play ? Play(FSoundFile) : QStringLiteral("no sound output");
    if (!error.isEmpty()) {
        log(QStringLiteral("!!! Error playSound:") + error);
        return;
    }
    // Set only after Play succeeded, so a missing file or a failed playback neither waits for an
    // answer nor delays the next try.
    FWaitingForSignalAfterSound = true;
    Flast_SoundFile_played = now.toMSecsSinceEpoch();
}
