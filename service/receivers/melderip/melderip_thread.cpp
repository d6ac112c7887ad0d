#include "service/receivers/melderip/melderip_thread.h"

#include "common/text/log_safe.h"
#include "service/receivers/melderip/melderip_format.h"
#include "service/receivers/telnet_client/telnet_client.h"

#include <exception>

TMelderIPThread::TMelderIPThread(int number, const QString& host, int port, QObject* parent)
    : QObject(parent), number_(number), client_(new TTelnetClient(host, static_cast<quint16>(port), this)) {
    connect(client_, &TTelnetClient::logLine, this, &TMelderIPThread::LoggingData);
    connect(client_, &TTelnetClient::checkedConnected, this, [this] { set_status(stONLINE); });
    connect(client_, &TTelnetClient::connecting, this, [this] { set_status(stCONNECTING); });
    connect(client_, &TTelnetClient::connectFailed, this, [this] { set_status(stOFFLINE); });
    connect(client_, &TTelnetClient::dataReceived, this, &TMelderIPThread::handle_block);
}

TMelderIPThread::~TMelderIPThread() {
    if (Fdebuglevel >= 1)
        log(QStringLiteral("Destroy start"));
    delete client_;
    if (Fdebuglevel >= 1)
        log(QStringLiteral("Destroy fertig"));
}

QString TMelderIPThread::name() const {
    return number_ == 1 ? QStringLiteral("MelderIPThread") : QStringLiteral("MelderIPThread%1").arg(number_);
}

void TMelderIPThread::set_status(TServiceStatus status) {
    status_ = status;
    emit StatusChange(status);
}

void TMelderIPThread::start() {
    client_->start();
}

void TMelderIPThread::stop() {
    if (Fdebuglevel >= 1)
        log(QStringLiteral("DoTerminate start"));
    client_->stop();
    tail_.clear();
    if (Fdebuglevel >= 1)
        log(QStringLiteral("DoTerminate fertig"));
}

void TMelderIPThread::handle_block(const QByteArray& data) {
    try {
        const TBlockTail::Result block = tail_.feed(data);
        if (block.dropped > 0)
            log(QStringLiteral("!! Block ohne Zeilenende verworfen (%1 Bytes)").arg(block.dropped));
        if (block.complete.isEmpty())
            return;
        const QString text = QString::fromLatin1(block.complete);
        if (Fdebuglevel >= 6)
            log(QStringLiteral("TelnetDataAvailable:[%1]").arg(log_safe(text)));
        const TMelderIPResult result = melderip_record(text, Fdebuglevel);
        for (const QString& line : result.log)
            log(line);
        if (result.record)
            emit ReceivedData(result.record->text, result.record->info, Fidentifier);
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! TelnetDataAvailable [%1]").arg(QString::fromUtf8(e.what())));
    }
}
