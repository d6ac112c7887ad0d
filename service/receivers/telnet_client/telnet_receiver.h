#pragma once
// What the receive-only telnet receivers (networked pagers, LARDIS) share: the connection, the
// block tail, the debug level, the start and the stop with their trace lines. Each received
// block goes through the tail; what is complete reaches handle_text as text, one character per
// byte, logged as "TelnetDataAvailable:[%s]" from the receiver's trace level on.

#include "service/core/receiver.h"
#include "service/receivers/telnet_client/block_tail.h"

#include <QObject>
#include <QString>

class TTelnetClient;

class TTelnetReceiver : public QObject, public TReceiver {
    Q_OBJECT
public:
    ~TTelnetReceiver() override;

    void start() override;
    void stop() override;

    int Fdebuglevel = 0;

    // The data bytes of one received block.
    void handle_block(const QByteArray& data);

signals:
    void LoggingData(const QString& text);

protected:
    TTelnetReceiver(const QString& host, int port, TBlockTail::Mode mode, int trace_level, QObject* parent);

    // A complete block as text.
    virtual void handle_text(const QString& text) = 0;
    void log(const QString& text) { emit LoggingData(text); }
    TTelnetClient& client() { return *client_; }

private:
    TTelnetClient* client_;
    TBlockTail tail_;
    int trace_level_;
};
