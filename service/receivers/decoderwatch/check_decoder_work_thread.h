#pragma once
// The decoder watchdog: every 3 s a check step (TDecoderWatch) in the watchdog's own thread
// (TOwnThreadReceiver); the test sound is played on the output `FDeviceNumber` (the index in the
// list of sound outputs) without waiting for its end. `MissingSignal` is raised in that thread,
// so its handler's waits block only the watchdog. A failure inside a check step or the handler is
// logged "!!! " and the check timer runs on.

#include "common/constants/service_status.h"
#include "service/receivers/decoderwatch/decoder_watch.h"

#include <QObject>
#include <QTimer>
#include <memory>

class TAudioPlayer;

class TCheckDecoderWorkThread : public QObject {
    Q_OBJECT
public:
    explicit TCheckDecoderWorkThread(QObject* parent = nullptr);
    ~TCheckDecoderWorkThread() override;

    // Settings, hooks and clock of the checks; set before the start.
    TDecoderWatch Watch;
    int check_interval_ms = 3000;

    // In the watchdog's thread: the device lines, then the supervision ("Execute").
    void start();
    // In the watchdog's thread: "DoTerminate", the sound ended, the timer off.
    void stop();
    TServiceStatus status() const { return stNOTHING; }
    // Any thread: a decoder signal.
    void SignalDetected() { Watch.SignalDetected(); }
    bool supervising() const { return timer_.isActive(); }

private:
    void log(const QString& text) const;
    void on_timer();
    QString play(const QString& path);

    QTimer timer_;
    std::unique_ptr<TAudioPlayer> player_;
};
