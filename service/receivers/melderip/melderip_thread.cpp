/*
 * Reads each whole telnet block as one pager record, logs the record's trace lines and emits a
 * recognised record with Fidentifier. The client's connection signals set the status, and each
 * change is also emitted.
 */
#include "service/receivers/melderip/melderip_thread.h"

#include "service/receivers/melderip/melderip_format.h"
#include "service/receivers/telnet_client/telnet_client.h"

namespace {
// "TelnetDataAvailable:[%s]" and the record's trace lines from this level on.
constexpr int kTraceLevel = 6;
} // namespace

TMelderIPThread::TMelderIPThread(int number, const QString& host, int port, QObject* parent)
    : TTelnetReceiver(host, port, TBlockTail::Mode::WholeBlocks, kTraceLevel, parent), number_(number) {
    connect(&client(), &TTelnetClient::checkedConnected, this, [this] { set_status(stONLINE); });
    connect(&client(), &TTelnetClient::connecting, this, [this] { set_status(stCONNECTING); });
    connect(&client(), &TTelnetClient::connectFailed, this, [this] { set_status(stOFFLINE); });
}

QString TMelderIPThread::name() const {
    return number_ == 1 ? QStringLiteral("MelderIPThread") : QStringLiteral("MelderIPThread%1").arg(number_);
}

// status_ is stored before the signal goes out, so a slot that calls status() already sees the new
// value.
void TMelderIPThread::set_status(TServiceStatus status) {
    status_ = status;
    emit StatusChange(status);
}

void TMelderIPThread::handle_text(const QString& text) {
    // Fdebuglevel decides whether trace lines are collected; a block with neither shape yields
    // only those lines and no emit.
    const TMelderIPResult result = melderip_record(text, Fdebuglevel);
    for (const QString& line : result.log)
        log(line);
    if (result.record)
        emit ReceivedData(result.record->text, result.record->info, Fidentifier);
}
