/*
 * Gives each dispatch-server client its name from its number, and has the telnet receiver assemble
 * whole lines and trace them from level 4.
 */
#include "service/receivers/lardis/lardis_thread.h"

namespace {
// "TelnetDataAvailable:[%s]" from this level on.
constexpr int kTraceLevel = 4;
} // namespace

TLardisThread::TLardisThread(int number, const QString& host, int port, QObject* parent)
    : TTelnetReceiver(host, port, TBlockTail::Mode::Lines, kTraceLevel, parent), number_(number) {}

QString TLardisThread::name() const {
    // Number 1 keeps the bare name, so a second client is named LardisThread2.
    return number_ == 1 ? QStringLiteral("LardisThread") : QStringLiteral("LardisThread%1").arg(number_);
}
