#pragma once
// What the receivers on a serial port share (the pager receivers and the TETRA radios): the
// numbered receiver's name, its serial port (service/receivers/serial/) with the port's lines
// routed to the log, the open policy's events handed to the receiver, its status and its debug
// level. The receiver is a QObject that lives in the thread that creates it (the service's main
// thread), with its port. start() arms the port's first attempt; the receiver's stop() and its
// reaction to the port's events are its own.

#include "common/constants/service_status.h"
#include "service/core/receiver.h"

#include <QObject>
#include <QString>

class TSerialPort;

class TSerialReceiver : public QObject, public TReceiver {
    Q_OBJECT
public:
    // The port is closed with the lines "Destroy start" .. "Destroy fertig" (debug level 1).
    ~TSerialReceiver() override;

    // --- TReceiver: the thread name, with the number from 2 on ("TetraThread", "TetraThread2") ---
    QString name() const override;
    void start() override;
    TServiceStatus status() const override { return status_; }

    // Set before start().
    int Fdebuglevel = 0;
    quint16 FmodemPort = 0; // the port's number for the log lines (0 for a device path)
    QString Fdevice;        // the device path
    int FmodemSpeed = 9600;

    // The serial port, for its open policy (tests shorten the reopen interval).
    TSerialPort& port() { return *port_; }

signals:
    void LoggingData(const QString& text);
    void StatusChange(TServiceStatus status);

protected:
    // number: the receiver's number, 1 to 6; thread_name: the name of the first one.
    TSerialReceiver(int number, QString thread_name, QObject* parent);

    void log(const QString& text) { emit LoggingData(text); }
    void log_at(int level, const QString& text);
    void set_status(TServiceStatus status);

    // The port's events (see TSerialPort).
    virtual void on_about_to_open() = 0;
    virtual void on_opened() = 0;
    virtual void on_open_failed(const QString& error) = 0;
    virtual void on_lost(const QString& error) = 0;

    TSerialPort* const port_;

private:
    const int number_;
    const QString thread_name_;
    TServiceStatus status_ = stOFFLINE;
};
