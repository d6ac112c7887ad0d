#pragma once
// A pager receiver on a serial port: it prints each received alarm as a text line.
//
// Design: like the TETRA radios, the receiver is a QObject that lives in the thread that creates
// it (the service's main thread), with its serial port (service/receivers/serial/, 8N1, no flow
// control, DTR and RTS on) and its line assembly; the port is opened 300 ms after start() and
// again every 30 s after a failure or a lost device. Each line is logged ("X:[%s]"), and each
// line that holds more than blanks and NULs is emitted with the receiver's identifier.

#include "common/constants/service_status.h"
#include "service/core/receiver.h"
#include "service/receivers/melder/melder_lines.h"

#include <QObject>
#include <QString>
#include <QTimer>

class TSerialPort;

class TMelderThread : public QObject, public TReceiver {
    Q_OBJECT
public:
    // number: the receiver's number, 1 to 6.
    explicit TMelderThread(int number, QObject* parent = nullptr);
    ~TMelderThread() override;

    // --- TReceiver: "MelderThread", "MelderThread2" ... "MelderThread6" ---
    QString name() const override;
    void start() override;
    void stop() override;
    TServiceStatus status() const override { return status_; }

    // Set before start().
    int Fdebuglevel = 0;
    quint16 FmodemPort = 0; // the port's number for the log lines (0 for a device path)
    QString Fdevice;        // the device path
    int FmodemSpeed = 9600;
    QString Fidentifier;

    // The serial port, for its open policy (tests shorten the reopen interval).
    TSerialPort& port() { return *port_; }
    // The bytes of one data notification: what the port's data event does.
    void handle_data(const QByteArray& bytes);

signals:
    void LoggingData(const QString& text);
    void ReceivedData(const QString& text, const QString& identifier);
    void StatusChange(TServiceStatus status);

private:
    void log(const QString& text) { emit LoggingData(text); }
    void log_at(int level, const QString& text);
    void set_status(TServiceStatus status);
    void on_about_to_open();
    void on_opened();
    void on_open_failed(const QString& error);
    void on_lost(const QString& error);
    void tmr_modemTimer();

    int number_;
    TServiceStatus status_ = stOFFLINE;
    TSerialPort* port_;
    TMelderLineAssembler Finputtext;
    QTimer Ftmr_modem;
};
