#pragma once
// A pager receiver with a network interface: it publishes each received message on a TCP port.
//
// Design: like the decoder clients, the receiver is a QObject that lives in the thread that
// creates it (the service's main thread), with its telnet connection (checked every 10 s,
// connected with a time-out of 3000 ms); each received block is read as one record (two shapes,
// melderip_format.h) and a recognised one is emitted with the receiver's identifier. A block that
// does not end with a line end waits for the rest of its record (bounded, 64 KiB).
//
// Status: stONLINE at every check that finds the connection up, stCONNECTING when a check
// connects, stOFFLINE when that fails.

#include "common/constants/service_status.h"
#include "service/receivers/telnet_client/telnet_receiver.h"

class TMelderIPThread : public TTelnetReceiver {
    Q_OBJECT
public:
    // number: the receiver's number, 1 to 6.
    TMelderIPThread(int number, const QString& host, int port, QObject* parent = nullptr);

    // --- TReceiver: "MelderIPThread", "MelderIPThread2" ... "MelderIPThread6" ---
    QString name() const override;
    TServiceStatus status() const override { return status_; }

    QString Fidentifier;

signals:
    void ReceivedData(const QString& text, const QString& info, const QString& identifier);
    void StatusChange(TServiceStatus status);

protected:
    void handle_text(const QString& text) override;

private:
    void set_status(TServiceStatus status);

    int number_;
    TServiceStatus status_ = stOFFLINE;
};
