/*
 * Runs the port's open policy on two timers: the single-shot open timer calls try_open(), which
 * reports opened() or openFailed() and rearms itself after a failure. on_error() turns a resource
 * or read error on an open port into close, rearm and lost(). After a successful open, a second
 * timer and each readyRead poll the line counters, and lineError() is emitted before
 * dataReceived() for the same read. close_port() is the one place that closes, and it also stops
 * the counters.
 */
#include "service/receivers/serial/serial_port.h"

// The timers are children, so that they move with the port when its owner moves to another thread.
TSerialPort::TSerialPort(QObject* parent)
    : QObject(parent), port_(new QSerialPort(this)), open_timer_(this), counter_timer_(this) {
    // Single-shot: every later attempt is rearmed explicitly after a failure or a lost device.
    open_timer_.setSingleShot(true);
    counter_timer_.setInterval(kLineCountersMs);
    connect(&counter_timer_, &QTimer::timeout, this, &TSerialPort::poll_line_counters);
    connect(&open_timer_, &QTimer::timeout, this, &TSerialPort::try_open);
    connect(port_, &QSerialPort::errorOccurred, this, &TSerialPort::on_error);
    connect(port_, &QSerialPort::readyRead, this, &TSerialPort::on_ready_read);
}

TSerialPort::~TSerialPort() {
    // The owner's handlers may be gone: close without notifications.
    blockSignals(true);
    stop();
}

void TSerialPort::start(int first_delay_ms) {
    open_timer_.start(first_delay_ms);
}

void TSerialPort::stop() {
    open_timer_.stop();
    close_port();
}

bool TSerialPort::isOpen() const {
    return port_->isOpen();
}

QString TSerialPort::errorString() const {
    return port_->errorString();
}

void TSerialPort::try_open() {
    open_timer_.stop();
    // The settings are read only after this signal, so a handler that calls setSettings() changes
    // this very attempt.
    emit aboutToOpen();
    if (port_->isOpen()) {
        emit logLine(QStringLiteral("Port offen -> schliesse"));
        close_port();
    }
    port_->setPortName(settings_.device);
    port_->setBaudRate(settings_.speed);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(settings_.require_cts ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
    // The flag is never reset, so the DSR warning comes once in the object's life, not once per
    // attempt.
    if (settings_.require_dsr && !dsr_warned_) {
        dsr_warned_ = true;
        emit logLine(QStringLiteral("!! DSR-Handshake wird nicht unterstützt"));
    }
    // An empty device is not passed to open() and is reported as "kein Gerät".
    if (settings_.device.isEmpty() || !port_->open(QIODevice::ReadWrite)) {
        const QString error =
            settings_.device.isEmpty() ? QStringLiteral("kein Gerät") : port_->errorString();
        // Clearing the error keeps the failed attempt's error from carrying over into the next
        // one.
        port_->clearError();
        // The retry is armed before openFailed(), so a handler that calls stop() cancels it.
        open_timer_.start(reopen_ms_);
        emit openFailed(error);
        return;
    }
    emit logLine(QStringLiteral("Port open"));
    // The base reading is taken at once, so errors from before this open are not reported.
    begin_line_counters();
    if (settings_.use_dtr)
        setDataTerminalReady(true);
    // With hardware flow control the driver drives RTS itself, so it is not raised here.
    if (settings_.use_rts && !settings_.require_cts)
        setRequestToSend(true);
    emit opened();
}

void TSerialPort::close_port() {
    // The counters are stopped even when the port is already closed, so stop() always leaves no
    // polling behind.
    counter_timer_.stop();
    counters_.end();
    if (!port_->isOpen())
        return;
    port_->close();
    port_->clearError();
    emit logLine(QStringLiteral("Port close"));
}

bool TSerialPort::write(const QByteArray& bytes) {
    if (!port_->isOpen())
        return false;
    // A short write counts as a refusal, just as a failed one does.
    return port_->write(bytes) == bytes.size();
}

bool TSerialPort::set_line(const char* name, bool on, bool (QSerialPort::*set)(bool)) {
    if (!port_->isOpen())
        return false;
    // The flag makes on_error() ignore errors raised while a modem line is set, so a refused DTR
    // or RTS is only logged here and never closes the port as lost.
    in_line_call_ = true;
    const bool ok = (port_->*set)(on);
    in_line_call_ = false;
    if (!ok) {
        emit logLine(QStringLiteral("!! %1 %2 nicht gesetzt [%3]")
                         .arg(QLatin1String(name), on ? QStringLiteral("ein") : QStringLiteral("aus"),
                              port_->errorString()));
        port_->clearError();
    }
    return ok;
}

bool TSerialPort::setDataTerminalReady(bool on) {
    return set_line("DTR", on, &QSerialPort::setDataTerminalReady);
}

bool TSerialPort::setRequestToSend(bool on) {
    return set_line("RTS", on, &QSerialPort::setRequestToSend);
}

bool TSerialPort::requestToSend() const {
    return port_->isOpen() && port_->isRequestToSend();
}

void TSerialPort::on_error(QSerialPort::SerialPortError error) {
    // NoError is also signalled when an error is cleared, and errors on a closed port come after
    // close_port() has already run.
    if (error == QSerialPort::NoError || in_line_call_ || !port_->isOpen())
        return;
    // Only these two errors mean the device is gone; any other error leaves the port open.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    // The device is gone: close at once, before Qt reports the error again.
    const QString text = port_->errorString();
    emit logLine(QStringLiteral("!!! ComPort verloren [%1]").arg(text));
    close_port();
    // As after a failed open, the retry is armed before lost(), so a handler can still stop it.
    open_timer_.start(reopen_ms_);
    emit lost(text);
}

void TSerialPort::begin_line_counters() {
    QString error;
    // On Linux the port's handle is the file descriptor that the ioctl needs.
    if (counters_.begin(int(port_->handle()), &error)) {
        counter_timer_.start();
        return;
    }
    // A driver without counters warns once per object, not at every reopen.
    if (!counters_warned_) {
        counters_warned_ = true;
        emit logLine(QStringLiteral("!! Leitungsfehler nicht lesbar [%1]").arg(error));
    }
}

void TSerialPort::poll_line_counters() {
    if (!port_->isOpen())
        return;
    if (const int code = counters_.poll(int(port_->handle())))
        emit lineError(code);
}

void TSerialPort::on_ready_read() {
    // Polling before the read ties the errors to these bytes: lineError() reaches the owner before
    // dataReceived().
    poll_line_counters();
    const QByteArray bytes = port_->readAll();
    if (!bytes.isEmpty())
        emit dataReceived(bytes);
}
