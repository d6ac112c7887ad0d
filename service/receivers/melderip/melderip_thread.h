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
#include "service/core/receiver.h"
#include "service/receivers/telnet_client/block_tail.h"

#include <QObject>
#include <QString>

class TTelnetClient;

class TMelderIPThread : public QObject, public TReceiver {
    Q_OBJECT
public:
    // number: the receiver's number, 1 to 6.
    TMelderIPThread(int number, const QString& host, int port, QObject* parent = nullptr);
    ~TMelderIPThread() override;

    // --- TReceiver: "MelderIPThread", "MelderIPThread2" ... "MelderIPThread6" ---
    QString name() const override;
    void start() override;
    void stop() override;
    TServiceStatus status() const override { return status_; }

    int Fdebuglevel = 0;
    QString Fidentifier;

    // The data bytes of one received block.
    void handle_block(const QByteArray& data);

signals:
    void LoggingData(const QString& text);
    void ReceivedData(const QString& text, const QString& info, const QString& identifier);
    void StatusChange(TServiceStatus status);

private:
    void log(const QString& text) { emit LoggingData(text); }
    void set_status(TServiceStatus status);

    int number_;
    TServiceStatus status_ = stOFFLINE;
    TTelnetClient* client_;
    TBlockTail tail_{TBlockTail::Mode::WholeBlocks};
};
