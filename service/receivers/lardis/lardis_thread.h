#pragma once
// A client of a LARDIS dispatch server, which publishes its history, mail and radio-status lines
// as text on a TCP port.
//
// Design: like the decoder clients, the client is a QObject that lives in the thread that creates
// it (the service's main thread), with its telnet connection (checked every 10 s, connected with
// a time-out of 3000 ms). Each received block is emitted as text, one character per byte; the
// unfinished last line of a block waits for the next one (bounded, 64 KiB), so a block that ends
// with a line end goes on unchanged. The client has no status of its own on the status page.

#include "service/receivers/telnet_client/telnet_receiver.h"

class TLardisThread : public TTelnetReceiver {
    Q_OBJECT
public:
    // number: 1 or 2.
    TLardisThread(int number, const QString& host, int port, QObject* parent = nullptr);

    // --- TReceiver: "LardisThread", "LardisThread2" ---
    QString name() const override;
    TServiceStatus status() const override { return stNOTHING; }

signals:
    void ReceivedData(const QString& text);

protected:
    void handle_text(const QString& text) override { emit ReceivedData(text); }

private:
    int number_;
};
