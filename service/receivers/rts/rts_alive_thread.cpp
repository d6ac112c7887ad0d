/*
 * Keeps the RTS line of a serial port changing while the port is open. The TSerialPort's signals
 * drive each step: aboutToOpen applies Fdevice at kSpeed, opened starts the single-shot timer, and
 * lost stops it. Each timeout inverts RTS and restarts the timer only when the change succeeded,
 * so one refused change ends the toggling. stop() and the destructor halt the timer before
 * stopping the port.
 */
#include "service/receivers/rts/rts_alive_thread.h"

#include "service/receivers/serial/serial_port.h"

TRTSAliveThread::TRTSAliveThread(QObject* parent)
    : QObject(parent), port_(new TSerialPort(this)), Ftmr_rts_change(this) {
    // Single-shot, so each tick must restart it; a tick that fails simply does not.
    Ftmr_rts_change.setSingleShot(true);
    Ftmr_rts_change.setInterval(kToggleMs);
    connect(&Ftmr_rts_change, &QTimer::timeout, this, &TRTSAliveThread::tmr_rts_changeTimer);
    connect(port_, &TSerialPort::logLine, this, &TRTSAliveThread::LoggingData);
    connect(port_, &TSerialPort::aboutToOpen, this, &TRTSAliveThread::on_about_to_open);
    connect(port_, &TSerialPort::opened, this, &TRTSAliveThread::on_opened);
    connect(port_, &TSerialPort::openFailed, this, &TRTSAliveThread::on_open_failed);
    connect(port_, &TSerialPort::lost, this, &TRTSAliveThread::on_lost);
    connect(port_, &TSerialPort::lineError, this,
            [this](int code) { emit LoggingData(QStringLiteral("TriggerLineError [%1]").arg(code)); });
}

TRTSAliveThread::~TRTSAliveThread() {
    if (Fdebuglevel > 0)
        log(QStringLiteral("Destroy start"));
    Ftmr_rts_change.stop();
    if (Fdebuglevel > 0)
        log(QStringLiteral("Destroy 1"));
    port_->stop();
    if (Fdebuglevel > 0) {
        log(QStringLiteral("Destroy 3"));
        log(QStringLiteral("Destroy 4"));
        log(QStringLiteral("Destroy fertig"));
    }
}

void TRTSAliveThread::start() {
    log(QStringLiteral("Execute"));
    port_->start();
}

// Once the port is closed, RTS stops changing.
void TRTSAliveThread::stop() {
    if (Fdebuglevel > 0)
        log(QStringLiteral("DoTerminate"));
    Ftmr_rts_change.stop();
    port_->stop();
}

void TRTSAliveThread::on_about_to_open() {
    log(QStringLiteral("öffne ComPort:[%1]").arg(FmodemPort));
    // Applied at every open, so a reopen uses the device path as it is then.
    port_->setSettings({Fdevice, kSpeed, false, false, false, false});
}

void TRTSAliveThread::on_opened() {
    log(QStringLiteral("Modem-Start erfolgreich"));
    // The first change comes kToggleMs after the port opened.
    Ftmr_rts_change.start();
}

void TRTSAliveThread::on_open_failed(const QString& /*error*/) {
    log(QStringLiteral("Fehler beim Öffnen des ComPort:[%1]").arg(FmodemPort));
}

void TRTSAliveThread::on_lost(const QString& /*error*/) {
    Ftmr_rts_change.stop();
}

void TRTSAliveThread::tmr_rts_changeTimer() {
    // Reads the line's present state, so the first tick flips whatever level the port opened with.
    const bool on = !port_->requestToSend();
    if (!port_->setRequestToSend(on)) {
        // The timer stays off: the watchdog sees the signal end.
        log(QStringLiteral("!!! RTS-Signal beendet"));
        return;
    }
    log(on ? QStringLiteral("RTS on") : QStringLiteral("RTS off"));
    Ftmr_rts_change.start();
}
