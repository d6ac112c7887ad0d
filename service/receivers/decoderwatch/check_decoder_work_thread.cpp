/*
 * Drives the decoder watchdog's check steps from a repeating Qt timer and supplies the watch's
 * sound output. start() starts the watch's clock and installs play() as the Play hook unless one
 * is already set. It then logs the sound outputs, opens a TAudioPlayer on the output at index
 * FDeviceNumber and starts the timer. An index outside the list returns before the player exists
 * or the timer starts, so no check step ever runs. stop() halts the timer before the player is
 * released.
 */
#include "service/receivers/decoderwatch/check_decoder_work_thread.h"

#include "common/audio/audio_file.h"
#include "common/audio/audio_player.h"
#include "common/platform/timer_guard.h"

#include <QAudioDevice>
#include <QMediaDevices>

TCheckDecoderWorkThread::TCheckDecoderWorkThread(QObject* parent) : QObject(parent), timer_(this) {
    // Repeating: the timer keeps firing every check_interval_ms until stop(), and on_timer catches
    // failures so they do not end the ticking.
    timer_.setSingleShot(false);
    connect(&timer_, &QTimer::timeout, this, &TCheckDecoderWorkThread::on_timer);
}

TCheckDecoderWorkThread::~TCheckDecoderWorkThread() = default;

void TCheckDecoderWorkThread::log(const QString& text) const {
    if (Watch.Logging)
        Watch.Logging(text);
}

void TCheckDecoderWorkThread::start() {
    try {
        // Called first so the last-signal time is now; otherwise the stored value 0 would make the
        // first check step see decades of silence.
        Watch.start();
        if (!Watch.Play)
            Watch.Play = [this](const QString& path) { return play(path); };
        log(QStringLiteral("Soundfile %1").arg(Watch.FSoundFile));
        const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
        for (int i = 0; i < outputs.size(); ++i)
            log(QStringLiteral("Device %1:%2").arg(i).arg(outputs.at(i).description()));
        // Example: with two outputs, FDeviceNumber 2 logs "wrong DeviceNumber:2" and returns, so
        // supervising() stays false.
        if (Watch.FDeviceNumber < 0 || Watch.FDeviceNumber >= outputs.size()) {
            log(QStringLiteral("wrong DeviceNumber:%1").arg(Watch.FDeviceNumber));
            return;
        }
        log(QStringLiteral("Audio-Out Device (%1): %2")
                .arg(Watch.FDeviceNumber)
                .arg(outputs.at(Watch.FDeviceNumber).description()));
        player_ = std::make_unique<TAudioPlayer>(Watch.FDeviceNumber);
        // finished(false) is always logged as a failure; the Done, SyncDone and Underrun lines
        // appear only above logging level 20.
        connect(player_.get(), &TAudioPlayer::finished, this, [this](bool completed) {
            if (completed) {
                if (Watch.FLogging_Level > 20)
                    log(QStringLiteral("!! FAudioOut_Done"));
            } else {
                log(QStringLiteral("!! FAudioOut_ThreadException"));
            }
        });
        connect(player_.get(), &TAudioPlayer::handed_over, this, [this] {
            if (Watch.FLogging_Level > 20)
                log(QStringLiteral("!! FAudioOut_SyncDone"));
        });
        connect(player_.get(), &TAudioPlayer::underrun, this, [this] {
            if (Watch.FLogging_Level > 20)
                log(QStringLiteral("!! FAudioOut_Underrun"));
        });
        timer_.start(check_interval_ms);
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! Error Run(2):") + QString::fromLocal8Bit(e.what()));
    }
}

void TCheckDecoderWorkThread::stop() {
    log(QStringLiteral("DoTerminate"));
    timer_.stop();
    // Disconnected first so any signal the player emits while stopping no longer reaches the
    // logging lambdas.
    if (player_ && player_->is_playing()) {
        player_->disconnect(this);
        player_->stop();
    }
    player_.reset();
}

void TCheckDecoderWorkThread::on_timer() {
    TTimerGuard guard(timer_);
    try {
        // Exceptions from the step, including from a MissingSignal handler it calls, are logged
        // and swallowed so the next tick still runs.
        Watch.check_step();
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! Error check: ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        log(QStringLiteral("!!! Error check: unbekannter Fehler"));
    }
}

// The file is read anew each time (it may have been replaced); the playback runs on.
QString TCheckDecoderWorkThread::play(const QString& path) {
    // Without a player (bad device index, or after stop()) each attempt fails with this text;
    // play_sound logs it and sets no wait for a signal.
    if (!player_)
        return QStringLiteral("no sound output");
    QString error;
    const std::optional<TAudioClip> clip = read_audio_file(path, &error);
    if (!clip)
        return error;
    // An empty error gets the fallback text, because play_sound reads only a non-empty result as a
    // failure and would otherwise count the sound as started.
    if (!player_->start(*clip, &error))
        return error.isEmpty() ? QStringLiteral("no sound output") : error;
    return QString();
}
