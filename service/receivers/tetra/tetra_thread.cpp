/*
 * Drives a TETRA radio on a serial port. Once the port opens, the single-shot sequencer timer
 * sends one command per step and moves tetra_status_ from dsStart through the identity and signal
 * queries to +CTSP or to the configured extended commands. Received bytes pass through the line
 * collector, and handle_line takes each complete line: it logs the line, re-arms the sequencer
 * through line_status_step and tracks the +CMT, +CREG and +CTSDSR headers. An +CTSDSR header and
 * the line after it go to the SDS decoder, whose callback emits ReceivedData. stop() and on_lost()
 * turn off the collector so that no further line is handled.
 */
#include "service/receivers/tetra/tetra_thread.h"

#include "common/text/log_safe.h"
#include "common/text/windows1252.h"
#include "service/receivers/sds/sds_decode.h"
#include "service/receivers/serial/serial_port.h"
#include "service/receivers/tetra/tetra_line.h"

#include <exception>

namespace {

// Delay of each sequencer step, both after opening and after each received line that re-arms it.
constexpr int kSequencerMs = 500;
// Spacing of the three "AT" commands of the first step.
constexpr int kAtInitGapMs = 50;

QString bool_text(bool b) {
    return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// True when the text holds more than blanks and control characters.
bool has_content(const QString& text) {
    // Space (32) and every code below it count as no content, so a line of just "\r\n" is empty
    // here.
    for (const QChar c : text)
        if (c.unicode() > 32)
            return true;
    return false;
}

} // namespace

TTetraThread::TTetraThread(int number, QObject* parent)
    : TSerialReceiver(number, QStringLiteral("TetraThread"), parent),
      FSDS_Decode(std::make_unique<TSDS_Decode>()) {
    // Single-shot, so each arming gives exactly one step. Only on_opened, line_status_step and
    // tmr_ctsp_redoTimer arm it, which paces the commands by the radio's replies.
    Ftmr_modem.setSingleShot(true);
    Ftmr_modem.setInterval(kSequencerMs);
    connect(&Ftmr_modem, &QTimer::timeout, this, &TTetraThread::tmr_modemTimer);
    // This timer repeats. Once on_about_to_open starts it, it fires every interval until stop().
    connect(&Ftmr_ctsp_redo, &QTimer::timeout, this, &TTetraThread::tmr_ctsp_redoTimer);
    // This timer repeats every 50 ms until send_at_init stops it when the count runs out.
    at_init_timer_.setInterval(kAtInitGapMs);
    connect(&at_init_timer_, &QTimer::timeout, this, &TTetraThread::send_at_init);

    connect(port_, &TSerialPort::lineError, this, [this](int code) {
        emit LoggingData(QStringLiteral("TriggerLineError [%1]").arg(code));
        // The code is a bit set, and the break bit adds a second log line.
        if (code & TLineCounters::kBreak)
            emit LoggingData(QStringLiteral("TriggerLineError LineBreak"));
    });
    connect(port_, &TSerialPort::dataReceived, this, &TTetraThread::on_data);

    FSDS_Decode->setLoggingData([this](const QString& text) { log(text); });
    // Each message from the decoder fills the seven telegram fields in this order: service,
    // protocol, calling identity and its type, called identity and its type, text.
    FSDS_Decode->setReceivedData([this](const QString& service, const QString& protocol,
                                        const QString& calling_identity, const QString& calling_identity_type,
                                        const QString& called_identity, const QString& called_identity_type,
                                        const QString& text) {
        log_at(1, QStringLiteral("=> verarbeite"));
        emit ReceivedData({service, protocol, calling_identity, calling_identity_type, called_identity,
                           called_identity_type, text});
    });
}

TTetraThread::~TTetraThread() = default;

// Everything stops: the port is closed, no timer fires again.
void TTetraThread::stop() {
    log_at(1, QStringLiteral("DoTerminate start"));
    try {
        // Turning off the collector first makes on_data drop further bytes and end a loop over
        // lines that is under way.
        collector_enabled_ = false;
        log_at(1, QStringLiteral("DoTerminate 1"));
        port_->stop();
        log_at(1, QStringLiteral("DoTerminate 3"));
        Ftmr_modem.stop();
        at_init_timer_.stop();
        log_at(1, QStringLiteral("DoTerminate 4"));
        Ftmr_ctsp_redo.stop();
        log_at(1, QStringLiteral("DoTerminate 5"));
    } catch (const std::exception& e) {
        log(QStringLiteral("Exception (DoTerminate):[%1]").arg(QString::fromLocal8Bit(e.what())));
    }
    log_at(1, QStringLiteral("DoTerminate fertig"));
}

// --- opening the port ---

void TTetraThread::on_about_to_open() {
    log(QStringLiteral("öffne ComPort:[%1] Speed:[%2]").arg(FmodemPort).arg(FmodemSpeed));
    // A lone line feed is logged as [LF], and any other end string is passed through log_safe.
    if (!Fini_udh_end_string.isEmpty())
        log(Fini_udh_end_string == QStringLiteral("\n")
                ? QStringLiteral("udh_end_string:[LF]")
                : QStringLiteral("udh_end_string:[%1]").arg(log_safe(Fini_udh_end_string)));
    // The order is device, speed, then the DTR, RTS, DSR and CTS flow flags.
    port_->setSettings({Fdevice, FmodemSpeed, Fini_tetra_hwflow_dtr, Fini_tetra_hwflow_rts,
                        Fini_tetra_hwflow_dsr, Fini_tetra_hwflow_cts});
    if (Fdebuglevel >= 4)
        log_port_settings();
    // The repeat of the extended commands runs at every debug level.
    if (!Fctsp_extended_commands.isEmpty() && Fctsp_extended_interval > 30) {
        log(QStringLiteral("ctsp Intervall: %1 Sekunden").arg(Fctsp_extended_interval));
        Ftmr_ctsp_redo.start(Fctsp_extended_interval * 1000);
    }
}

// Only the DTR, RTS, DSR and CTS lines come from the port settings, and the other flags are logged
// as fixed values. After them, each extended command is logged with its index.
void TTetraThread::log_port_settings() {
    const auto& s = port_->settings();
    log(QStringLiteral("UseMSRShadow:[%1]").arg(bool_text(true)));
    log(QStringLiteral("UseEventWord:[%1]").arg(bool_text(true)));
    log(QStringLiteral("DTR:[%1]").arg(bool_text(s.use_dtr)));
    log(QStringLiteral("RTS:[%1]").arg(bool_text(s.use_rts)));
    log(QStringLiteral("RS485Mode:[%1]").arg(bool_text(false)));
    log(QStringLiteral("tmNone:[%1]").arg(bool_text(true)));
    log(QStringLiteral("swfNone:[%1]").arg(bool_text(true)));
    log(QStringLiteral("swfBoth:[%1]").arg(bool_text(false)));
    log(QStringLiteral("hwfUseDTR:[%1]").arg(bool_text(s.use_dtr)));
    log(QStringLiteral("hwfUseRTS:[%1]").arg(bool_text(s.use_rts)));
    log(QStringLiteral("hwfRequireDSR:[%1]").arg(bool_text(s.require_dsr)));
    log(QStringLiteral("hwfRequireCTS:[%1]").arg(bool_text(s.require_cts)));
    for (qsizetype i = 0; i < Fctsp_extended_commands.size(); ++i)
        log(QStringLiteral("ctsp [%1]=>[%2]").arg(i).arg(log_safe(Fctsp_extended_commands.at(i))));
}

void TTetraThread::on_opened() {
    log(QStringLiteral("Modem-Start erfolgreich"));
    set_status(stONLINE);
    // Only exactly "passiv" selects passive mode; any other text, including empty, is active. In
    // PASSIV the first step matches no entry in tmr_modemTimer, so nothing is sent.
    if (Fini_tetra_modus == QStringLiteral("passiv")) {
        tetra_status_ = PASSIV;
        log(QStringLiteral("Modus: passiv"));
    } else {
        tetra_status_ = dsStart;
        log(QStringLiteral("Modus: aktiv"));
    }
    // Clearing the collector drops any partial line from an earlier connection before lines are
    // accepted again.
    collector_.clear();
    collector_enabled_ = true;
    // The first step fires 500 ms after opening.
    Ftmr_modem.start();
}

void TTetraThread::on_open_failed(const QString& error) {
    log(QStringLiteral("Fehler beim Öffnen des ComPort:[%1] Speed:[%2] Error:[%3]")
            .arg(FmodemPort)
            .arg(FmodemSpeed)
            .arg(error));
    set_status(stOFFLINE);
    // reopenInterval is in milliseconds and is logged in seconds, so 30000 is logged as 30.
    log(QStringLiteral("Wiederholung in %1 Sekunden").arg(port_->reopenInterval() / 1000));
}

// The device went away after opening: the port is closed; it is opened again like a failed one.
void TTetraThread::on_lost(const QString& /*error*/) {
    // Line handling, the sequencer and the AT burst stop here, and the status goes offline.
    collector_enabled_ = false;
    Ftmr_modem.stop();
    at_init_timer_.stop();
    set_status(stOFFLINE);
    log(QStringLiteral("Wiederholung in %1 Sekunden").arg(port_->reopenInterval() / 1000));
}

// --- the sequencer ---

void TTetraThread::send_command(const QString& command, TTetraDatastatus status) {
    // The command goes out as Windows-1252 bytes. FlastCommand keeps its text, its time and the
    // state it leads to; sl_id is left for ctsp_step and the logging steps to set.
    port_->write(windows1252_encode(command));
    FlastCommand.command = command;
    FlastCommand.date = QDateTime::currentDateTime();
    FlastCommand.status = status;
}

void TTetraThread::send_at_init() {
    send_command(QStringLiteral("AT\r\n"), dsStart);
    // The first step sets the count to 3, and its direct call leaves 2. The timer then sends at 50
    // ms (1) and at 100 ms (0), then stops, so three "AT" go out in all.
    if (--at_init_left_ <= 0)
        at_init_timer_.stop();
}

// One step, chosen by tetra_status_. dsStart starts the AT burst and moves to dsInit. CTBCT or
// CTSP sends the next routing or extended command. dsInit to CSQ are looked up in kQueries. Any
// other state sends nothing.
void TTetraThread::tmr_modemTimer() {
    // The query steps: the state the timer finds, the line logged first, the command, the next
    // state; sl_id is reset by the steps that log.
    static constexpr struct {
        TTetraDatastatus from;
        const char* log;
        const char* command;
        TTetraDatastatus to;
    } kQueries[] = {{dsInit, nullptr, "AT+GMM?\r\n", GMM},
                    {GMM, nullptr, "AT+GMR?\r\n", GMR},
                    {GMR, nullptr, "AT+GSN?\r\n", GSN},
                    {GSN, "at_csq", "AT+CSQ?\r\n", CSQ},
                    {CSQ, "at_ctbct", "AT+CTBCT?\r\n", CTBCT}};
    Ftmr_modem.stop();
    if (tetra_status_ == dsStart) {
        log(QStringLiteral("at_init"));
        at_init_left_ = 3;
        send_at_init();
        at_init_timer_.start();
        tetra_status_ = dsInit;
        return;
    }
    // The state stays CTSP, so each later step sends the next extended command until the list is
    // done.
    if (tetra_status_ == CTBCT || tetra_status_ == CTSP) {
        log(QStringLiteral("at_ctsp"));
        ctsp_step();
        tetra_status_ = CTSP;
        return;
    }
    // For example, in GSN the step logs "at_csq", sets sl_id to -1, sends "AT+CSQ?\r\n" and moves
    // to CSQ.
    for (const auto& q : kQueries) {
        if (q.from != tetra_status_)
            continue;
        if (q.log) {
            log(QLatin1String(q.log));
            // Setting sl_id to -1 makes the first extended command in ctsp_step index 0.
            FlastCommand.sl_id = -1;
        }
        send_command(QLatin1String(q.command), q.to);
        tetra_status_ = q.to;
        return;
    }
}

// Without extended commands the routing command; with them the next one not yet sent.
void TTetraThread::ctsp_step() {
    // With no extended commands, each call sends the routing command again. An alarm type of
    // exactly "LIP" gives 10 as the last parameter, and anything else gives 130.
    if (Fctsp_extended_commands.isEmpty()) {
        FlastCommand.sl_id = -1;
        if (Fini_tetra_alarmart == QStringLiteral("LIP")) {
            send_command(QStringLiteral("AT") + QStringLiteral("+CTSP=1,3,10\r"), CTSP);
            log(QStringLiteral("Alarm-Art: LIP"));
        } else {
            send_command(QStringLiteral("AT") + QStringLiteral("+CTSP=1,3,130\r"), CTSP);
            log(QStringLiteral("Alarm-Art: Text-Message"));
        }
        return;
    }
    // From sl_id -1 the first index is 0. With three commands, calls send indices 0, 1 and 2.
    // After that, next is 3 and nothing is sent until tmr_ctsp_redoTimer sets sl_id back to -1.
    const int next = FlastCommand.sl_id + 1;
    if (next < 0 || next >= Fctsp_extended_commands.size())
        return;
    const QString& command = Fctsp_extended_commands.at(next);
    // Extended commands end with a CR only. The caller sets tetra_status_ to CTSP whatever status
    // is recorded here.
    send_command(command + u'\r', CTSP_extended);
    log(QStringLiteral("ctsp: [%1]").arg(log_safe(command)));
    FlastCommand.sl_id = next;
}

// Sets the extended list back to index 0 and arms one step. What that step sends depends on
// tetra_status_ when it fires.
void TTetraThread::tmr_ctsp_redoTimer() {
    log(QStringLiteral("tmr_ctsp_redo_OnTimer"));
    FlastCommand.sl_id = -1;
    Ftmr_modem.start();
}

// --- received lines ---

void TTetraThread::on_data(const QByteArray& bytes) {
    log_at(6, QStringLiteral("Trigger-data [%1]").arg(bytes.size()));
    if (!collector_enabled_)
        return;
    // The collector returns only complete lines. result.dropped counts the bytes it discarded.
    const auto result = collector_.feed(bytes);
    if (result.dropped > 0)
        log(QStringLiteral("!! Zeile ohne Zeilenende verworfen [%1 Bytes]").arg(result.dropped));
    for (const QByteArray& line : result.lines) {
        if (!collector_enabled_)
            break; // stopped or lost while a line was handled
        handle_line(line);
    }
}

// The state's reaction to any received line: the next sequencer step follows 500 ms later.
void TTetraThread::line_status_step() {
    // Runs before handle_line looks at the line, so the state logged is the one held before this
    // line. UNKNOWN and CREG only log; PASSIV also stops the sequencer; each state in kSteps
    // re-arms it for 500 ms. CTSP_extended and CMGS match nothing, so they do nothing.
    static constexpr struct {
        TTetraDatastatus status;
        const char* text;
    } kSteps[] = {{dsStart, "Status:Start"},
                  {dsInit, "Status:init"},
                  {GMM, "Status:GMM"},
                  {GMR, "Status:GMR"},
                  {GSN, "Status:GSN"},
                  {CSQ, "Status:CSQ"},
                  {CTBCT, "Status:CTBCT"},
                  {CTSP, "Status:CTSP"},
                  {dsCMT_head, "Status:cmt_head"},
                  {dsCMT_data, "Status:cmt_data"},
                  {CTSDSR_head, "Status:CTSDSR_head"},
                  {CTSDSR_data, "Status:CTSDSR_data"}};
    switch (tetra_status_) {
    case UNKNOWN:
        log(QStringLiteral("Status:UNKNOWN"));
        return;
    case PASSIV:
        log_at(2, QStringLiteral("Status:passiv"));
        Ftmr_modem.stop();
        return;
    case CREG:
        log(QStringLiteral("Status:CREG"));
        return;
    default:
        break;
    }
    for (const auto& step : kSteps)
        if (step.status == tetra_status_) {
            log(QLatin1String(step.text));
            Ftmr_modem.start();
            return;
        }
}

void TTetraThread::handle_line(const QByteArray& line) {
    try {
        // tetra_split_line gives the command, the parameters and the text. All the tests below
        // compare only the command or the current state.
        const TTetraLine split = tetra_split_line(line);
        const QString& command = split.command;
        const QString& parameters = split.parameters;
        log_at(5, QStringLiteral("DataPacketStringPacket Orig:[%1]").arg(log_safe(split.text)));
        if (Fdebuglevel >= 4) {
            QString plain = split.text;
            plain.remove(u'\r').remove(u'\n');
            log(QStringLiteral("DataPacketStringPacket:[%1]").arg(log_safe(plain)));
        }
        log_at(6, QStringLiteral("ApdDataPacket_Packet size:[%1]").arg(line.size()));
        line_status_step();
        if (Fdebuglevel >= 6 && has_content(split.text))
            log(QStringLiteral("ApdDataPacket_Packet[%1]").arg(log_safe(split.text)));

        // The +CMT parameters are kept in tetra_workdata_1, and dsCMT_head keeps line_status_step
        // re-arming the sequencer.
        if (command == QStringLiteral("+CMT")) {
            log(QStringLiteral("->CMT"));
            tetra_status_ = dsCMT_head;
            tetra_workdata_1 = parameters;
            return;
        }
        if (command == QStringLiteral("+CMGS")) {
            log(QStringLiteral("->CMGS"));
            return;
        }
        // In CREG, line_status_step no longer re-arms the sequencer, so active sending pauses
        // until the state changes.
        if (command == QStringLiteral("+CREG")) {
            tetra_status_ = CREG;
            log(QStringLiteral("->CREG"));
            return;
        }
        // This test comes after the +CMT, +CMGS and +CREG tests but before the +CTSDSR test. In
        // CTSDSR_data, any other line following a header is taken as the data, and its parameters
        // go with the header to the decoder.
        if (tetra_status_ == CTSDSR_data) {
            log(QStringLiteral("->CTSDSR_data"));
            tetra_workdata_2 = parameters;
            decode_sds();
            return;
        }
        // The header clears any earlier data and waits for the data line.
        if (command == QStringLiteral("+CTSDSR")) {
            log(QStringLiteral("->CTSDSR"));
            tetra_workdata_1 = parameters;
            tetra_workdata_2.clear();
            tetra_status_ = CTSDSR_data;
        }
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! Error ApdDataPacket_Packet [%1]").arg(QString::fromLocal8Bit(e.what())));
    }
}

void TTetraThread::decode_sds() {
    try {
        // The settings are copied into the decoder before each message. set_input_data then gets
        // the header parameters and the data line.
        FSDS_Decode->Fini_tetra_status_fzg = Fini_tetra_status_fzg;
        FSDS_Decode->Fdebuglevel = Fdebuglevel;
        FSDS_Decode->Fmessage_udh_end_string = Fini_udh_end_string;
        FSDS_Decode->set_ils(Fini_message_ils);
        FSDS_Decode->set_input_data(tetra_workdata_1, tetra_workdata_2);
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! Error CTSDSR_data [%1]").arg(QString::fromLocal8Bit(e.what())));
        return;
    }
    // Passive mode returns to PASSIV. Active mode clears the work data and moves to UNKNOWN, where
    // line_status_step does not re-arm the sequencer. If the decoder throws, the early return
    // leaves CTSDSR_data in place, so the next line is taken as data again.
    if (Fini_tetra_modus == QStringLiteral("passiv")) {
        tetra_status_ = PASSIV;
    } else if (tetra_status_ == CTSDSR_data) {
        log(QStringLiteral("Clear CTSDSR_data:"));
        tetra_workdata_1.clear();
        tetra_workdata_2.clear();
        tetra_status_ = UNKNOWN;
    }
}
