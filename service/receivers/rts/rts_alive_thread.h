#pragma once
// The RTS life signal: while the service runs, the RTS line of a serial port changes every 500 ms;
// an external watchdog device raises its own alarm when the changes stop.
//
// Design: the worker runs in a thread of its own (TOwnThreadReceiver), with its serial port and
// both timers, so that nothing else of the service (database, matching, another port) can hold the
// signal up. The port opens 300 ms after the start at 9600 baud and again every 30 s until it
// opens (and after a lost device). A change of RTS that the device refuses ends the signal with
// one "!!! " line: the watchdog then sees the service as gone, as it would see a hung one.

#include "common/constants/service_status.h"

#include <QObject>
#include <QString>
#include <QTimer>

class TSerialPort;

class TRTSAliveThread : public QObject {
    Q_OBJECT
public:
    static constexpr int kToggleMs = 500;
    static constexpr int kSpeed = 9600;

    explicit TRTSAliveThread(QObject* parent = nullptr);
    ~TRTSAliveThread() override;

    // Set before start().
    int Fdebuglevel = 0;
    quint16 FmodemPort = 0; // the port's number for the log lines (0 for a device path)
    QString Fdevice;        // the device path

    void start();
    void stop();
    TServiceStatus status() const { return stNOTHING; }

signals:
    void LoggingData(const QString& text);

private:
    void log(const QString& text) { emit LoggingData(text); }
    void on_about_to_open();
    void on_opened();
    void on_open_failed(const QString& error);
    void on_lost(const QString& error);
    void tmr_rts_changeTimer();

    TSerialPort* port_;
    QTimer Ftmr_rts_change;
};
