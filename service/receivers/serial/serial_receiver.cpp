/*
 * Holds what the serial receivers share: the constructor creates the port as a child and routes
 * its log lines and open-policy events to the subclass's handlers. The destructor keeps only the
 * log route while it stops the port, so the port's "Port close" line still reaches the log.
 */
#include "service/receivers/serial/serial_receiver.h"

#include "service/receivers/serial/serial_port.h"

TSerialReceiver::TSerialReceiver(int number, QString thread_name, QObject* parent)
    : QObject(parent), port_(new TSerialPort(this)), number_(number), thread_name_(std::move(thread_name)) {
    connect(port_, &TSerialPort::logLine, this, &TSerialReceiver::LoggingData);
    connect(port_, &TSerialPort::aboutToOpen, this, &TSerialReceiver::on_about_to_open);
    connect(port_, &TSerialPort::opened, this, &TSerialReceiver::on_opened);
    connect(port_, &TSerialPort::openFailed, this, &TSerialReceiver::on_open_failed);
    connect(port_, &TSerialPort::lost, this, &TSerialReceiver::on_lost);
}

TSerialReceiver::~TSerialReceiver() {
    log_at(1, QStringLiteral("Destroy start"));
    // The receiver's own handlers are gone by now: of the port's events only its lines still
    // reach the log while it closes.
    port_->disconnect(this);
    connect(port_, &TSerialPort::logLine, this, &TSerialReceiver::LoggingData);
    port_->stop();
    // Seven numbered lines are logged between start and end at the same debug level.
    for (int i = 1; i <= 7; ++i)
        log_at(1, QStringLiteral("Destroy %1").arg(i));
    log_at(1, QStringLiteral("Destroy fertig"));
}

QString TSerialReceiver::name() const {
    // Number 1 keeps the bare name; for example number 3 of "TetraThread" gives "TetraThread3".
    return number_ == 1 ? thread_name_ : thread_name_ + QString::number(number_);
}

void TSerialReceiver::start() {
    port_->start();
}

void TSerialReceiver::log_at(int level, const QString& text) {
    // A line shows when the debug level is at least its level, so level-1 lines appear from debug
    // level 1 upward.
    if (Fdebuglevel >= level)
        log(text);
}

void TSerialReceiver::set_status(TServiceStatus status) {
    // The status is stored before the signal, so a handler that reads status() sees the new value.
    status_ = status;
    emit StatusChange(status);
}
