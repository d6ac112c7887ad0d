#include "service/receivers/lardis/lardis_thread.h"

#include "common/text/log_safe.h"
#include "service/receivers/telnet_client/telnet_client.h"

#include <exception>

TLardisThread::TLardisThread(int number, const QString& host, int port, QObject* parent)
    : QObject(parent), number_(number), client_(new TTelnetClient(host, static_cast<quint16>(port), this)) {
    connect(client_, &TTelnetClient::logLine, this, &TLardisThread::LoggingData);
    connect(client_, &TTelnetClient::dataReceived, this, &TLardisThread::handle_block);
}

TLardisThread::~TLardisThread() {
    if (Fdebuglevel >= 1)
        log(QStringLiteral("Destroy start"));
    delete client_;
    if (Fdebuglevel >= 1)
        log(QStringLiteral("Destroy fertig"));
}

QString TLardisThread::name() const {
    return number_ == 1 ? QStringLiteral("LardisThread") : QStringLiteral("LardisThread%1").arg(number_);
}

void TLardisThread::start() {
    client_->start();
}

void TLardisThread::stop() {
    if (Fdebuglevel >= 1)
        log(QStringLiteral("DoTerminate start"));
    client_->stop();
    tail_.clear();
    if (Fdebuglevel >= 1)
        log(QStringLiteral("DoTerminate fertig"));
}

void TLardisThread::handle_block(const QByteArray& data) {
    try {
        const TBlockTail::Result block = tail_.feed(data);
        if (block.dropped > 0)
            log(QStringLiteral("!! Zeile ohne Zeilenende verworfen (%1 Bytes)").arg(block.dropped));
        if (block.complete.isEmpty())
            return;
        const QString text = QString::fromLatin1(block.complete);
        if (Fdebuglevel >= 4)
            log(QStringLiteral("TelnetDataAvailable:[%1]").arg(log_safe(text)));
        emit ReceivedData(text);
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! TelnetDataAvailable [%1]").arg(QString::fromUtf8(e.what())));
    }
}
