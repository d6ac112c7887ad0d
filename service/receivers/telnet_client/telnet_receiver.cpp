/*
 * Wires a TTelnetClient to a receiver. The client's log lines and its open and close events become
 * LoggingData lines, and each data block is joined by the tail before the subclass's handle_text
 * sees it.
 */
#include "service/receivers/telnet_client/telnet_receiver.h"

#include "common/text/log_safe.h"
#include "service/receivers/telnet_client/telnet_client.h"

#include <exception>

TTelnetReceiver::TTelnetReceiver(const QString& host, int port, TBlockTail::Mode mode, int trace_level,
                                 QObject* parent)
    : QObject(parent), client_(new TTelnetClient(host, static_cast<quint16>(port), this)), tail_(mode),
      trace_level_(trace_level) {
    connect(client_, &TTelnetClient::logLine, this, &TTelnetReceiver::LoggingData);
    connect(client_, &TTelnetClient::opened, this, [this] { log(QStringLiteral("TelnetOnConnected")); });
    connect(client_, &TTelnetClient::closed, this, [this] { log(QStringLiteral("TelnetOnDisconnected")); });
    connect(client_, &TTelnetClient::dataReceived, this, &TTelnetReceiver::handle_block);
}

TTelnetReceiver::~TTelnetReceiver() {
    if (Fdebuglevel >= 1)
        log(QStringLiteral("Destroy start"));
    // Deleted explicitly here, so that its socket is aborted between the two trace lines.
    delete client_;
    if (Fdebuglevel >= 1)
        log(QStringLiteral("Destroy fertig"));
}

void TTelnetReceiver::start() {
    client_->start();
}

void TTelnetReceiver::stop() {
    client_->stop(Fdebuglevel, [this](const QString& text) { log(text); });
    // Otherwise a tail left from before the stop would be prepended to the first block after a
    // restart.
    tail_.clear();
}

void TTelnetReceiver::handle_block(const QByteArray& data) {
    try {
        const TBlockTail::Result block = tail_.feed(data);
        if (block.dropped > 0)
            log(QStringLiteral("!! Daten ohne Zeilenende verworfen (%1 Bytes)").arg(block.dropped));
        if (block.complete.isEmpty())
            return;
        // Latin-1 maps each byte to exactly one character, so no byte is lost or merged.
        const QString text = QString::fromLatin1(block.complete);
        if (Fdebuglevel >= trace_level_)
            log(QStringLiteral("TelnetDataAvailable:[%1]").arg(log_safe(text)));
        handle_text(text);
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! TelnetDataAvailable [%1]").arg(QString::fromUtf8(e.what())));
    }
}
