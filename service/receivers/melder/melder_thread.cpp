/*
 * Wires a numbered serial pager receiver. The port's data notifications go through the line
 * assembler, and each finished line is logged and, when it holds text, emitted with Fidentifier.
 * The base class's open, failure and loss hooks set the status; the open and loss hooks also empty
 * the assembler, so no partial line joins data from a later connection. The modem timer only
 * writes trace lines at debug level 11.
 */
#include "service/receivers/melder/melder_thread.h"

#include "common/text/log_safe.h"
#include "common/text/windows1252.h"
#include "service/receivers/serial/serial_port.h"

#include <exception>

namespace {
constexpr int kModemTimerMs = 500;
}

TMelderThread::TMelderThread(int number, QObject* parent)
    : TSerialReceiver(number, QStringLiteral("MelderThread"), parent) {
    Ftmr_modem.setInterval(kModemTimerMs);
    connect(&Ftmr_modem, &QTimer::timeout, this, &TMelderThread::tmr_modemTimer);
    // The error code is a bit set; with the kBreak bit set, the log names a line break, and the
    // whole code is logged either way.
    connect(port_, &TSerialPort::lineError, this, [this](int code) {
        emit LoggingData((code & TLineCounters::kBreak ? QStringLiteral("TriggerLineError LineBreak [%1]")
                                                       : QStringLiteral("TriggerLineError [%1]"))
                             .arg(code));
    });
    connect(port_, &TSerialPort::dataReceived, this, &TMelderThread::handle_data);
}

void TMelderThread::stop() {
    log_at(1, QStringLiteral("DoTerminate start"));
    log_at(1, QStringLiteral("DoTerminate 1"));
    port_->stop();
    log_at(1, QStringLiteral("DoTerminate 3"));
    Ftmr_modem.stop();
    log_at(1, QStringLiteral("DoTerminate 4"));
    log_at(1, QStringLiteral("DoTerminate 5"));
    log_at(1, QStringLiteral("DoTerminate fertig"));
}

void TMelderThread::on_about_to_open() {
    log(QStringLiteral("öffne ComPort:[%1] Speed:[%2 Baud]").arg(FmodemPort).arg(FmodemSpeed));
    // The device and speed are applied anew before each open, so a changed setting takes effect on
    // the next attempt.
    port_->setSettings({Fdevice, FmodemSpeed, true, true, false, false});
}

void TMelderThread::on_opened() {
    log(QStringLiteral("Modem-Start erfolgreich"));
    // Bytes left from an earlier connection must not start the first line of this one.
    Finputtext.clear();
    // The open port's timer only traces; it runs only where its lines are written.
    if (Fdebuglevel >= 11)
        Ftmr_modem.start();
    set_status(stONLINE);
}

void TMelderThread::on_open_failed(const QString& /*error*/) {
    log(QStringLiteral("Fehler beim Öffnen des ComPort:[%1] Speed:[%2 Baud]")
            .arg(FmodemPort)
            .arg(FmodemSpeed));
    set_status(stOFFLINE);
}

// The device went away after opening: the port is closed and opened again like a failed one.
void TMelderThread::on_lost(const QString& /*error*/) {
    // The timer only traces, so stopping it here just silences it until the next open.
    Ftmr_modem.stop();
    Finputtext.clear();
    set_status(stOFFLINE);
}

void TMelderThread::tmr_modemTimer() {
    log_at(11, QStringLiteral("stoppe Timer"));
    log_at(11, QStringLiteral("starte Timer"));
}

void TMelderThread::handle_data(const QByteArray& bytes) {
    try {
        // The raw bytes are traced before assembly, decoded as Windows-1252 and made fit for the
        // log.
        if (Fdebuglevel >= 6)
            log(QStringLiteral("Trigger-data [%1][%2]")
                    .arg(bytes.size())
                    .arg(log_safe(windows1252_decode(bytes))));
        const TMelderLineAssembler::Result result = Finputtext.feed(bytes);
        // Each dropped over-long line gets its own log line.
        for (int i = 0; i < result.dropped_lines; ++i)
            log(QStringLiteral("!! Zeile ohne Zeilenende verworfen (mehr als %1 Bytes)")
                    .arg(TMelderLineAssembler::kLimit));
        for (const auto& line : result.lines) {
            // Every finished line is logged, even a blank one; only a line that holds text is
            // emitted.
            log(QStringLiteral("X:[%1]").arg(log_safe(line.text)));
            if (line.delivered)
                emit ReceivedData(line.text, Fidentifier);
        }
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! Trigger-data [%1]").arg(QString::fromUtf8(e.what())));
    }
}
