#pragma once
// A pager receiver on a serial port: it prints each received alarm as a text line.
//
// Design: like the TETRA radios, the receiver is a serial receiver (TSerialReceiver, 8N1, no
// flow control, DTR and RTS on) with its line assembly in the thread that creates it; the port is
// opened 300 ms after start() and again every 30 s after a failure or a lost device. Each line is
// logged ("X:[%s]"), and each line that holds more than blanks and NULs is emitted with the
// receiver's identifier.

#include "service/receivers/melder/melder_lines.h"
#include "service/receivers/serial/serial_receiver.h"

#include <QString>
#include <QTimer>

class TMelderThread : public TSerialReceiver {
    Q_OBJECT
public:
    // number: the receiver's number, 1 to 6; the thread names "MelderThread" ... "MelderThread6".
    explicit TMelderThread(int number, QObject* parent = nullptr);

    void stop() override;

    // Set before start().
    QString Fidentifier;

    // The bytes of one data notification: what the port's data event does.
    void handle_data(const QByteArray& bytes);

signals:
    void ReceivedData(const QString& text, const QString& identifier);

private:
    void on_about_to_open() override;
    void on_opened() override;
    void on_open_failed(const QString& error) override;
    void on_lost(const QString& error) override;
    void tmr_modemTimer();

    TMelderLineAssembler Finputtext;
    QTimer Ftmr_modem;
};
