/*
 * Runs the AT dialogue over a TSerialPort. command() and command_with_pdu() append to queue_,
 * next_command() writes the queue head and arms command_timer_, and each line cut by reader_
 * either completes the head through finish() or goes to handle_unsolicited(). Only one command is
 * on the wire at a time: busy_ marks that the head has been written, and current_ gathers its
 * answer lines. Multi-step tasks (the initialisation, a multi-part SMS) chain their commands by
 * queuing the next one from the previous one's callback. close() and a lost port fail every queued
 * command with "Disconnect" through fail_all().
 */
#include "service/receivers/gsm/gsm_modem.h"

#include "common/text/log_safe.h"
#include "service/receivers/gsm/sms_submit_pdu.h"
#include "service/receivers/serial/serial_port.h"

#include <memory>

namespace {

// Modem bytes are read as Latin-1, so every byte becomes one character before it is made log-safe.
QString safe(const QByteArray& bytes) {
    return log_safe(QString::fromLatin1(bytes));
}

// The text after "+XXX: " of an answer line, or the line itself.
QByteArray value_of(const QByteArray& line) {
    // Splits at the first colon only, so "+CSQ: 17,99" gives "17,99". A line without a colon comes
    // back untrimmed.
    const qsizetype colon = line.indexOf(':');
    return colon < 0 ? line : line.mid(colon + 1).trimmed();
}

} // namespace

// Both timers are single-shot. command_timer_ guards the command under way, and init_timer_ calls
// initialise() again after a failed round.
TGsmModem::TGsmModem(QObject* parent)
    : QObject(parent), port_(new TSerialPort(this)), command_timer_(this), init_timer_(this) {
    command_timer_.setSingleShot(true);
    connect(&command_timer_, &QTimer::timeout, this, &TGsmModem::on_timeout);
    init_timer_.setSingleShot(true);
    connect(&init_timer_, &QTimer::timeout, this, &TGsmModem::initialise);
    connect(port_, &TSerialPort::logLine, this, &TGsmModem::logLine);
    connect(port_, &TSerialPort::aboutToOpen, this, &TGsmModem::aboutToOpen);
    connect(port_, &TSerialPort::openFailed, this, &TGsmModem::openFailed);
    connect(port_, &TSerialPort::opened, this, &TGsmModem::on_opened);
    connect(port_, &TSerialPort::lost, this, &TGsmModem::on_lost);
    connect(port_, &TSerialPort::dataReceived, this, &TGsmModem::on_data);
}

// Signals are blocked so that close() emits nothing during destruction. The done callbacks of
// queued commands are still called, with "Disconnect".
TGsmModem::~TGsmModem() {
    blockSignals(true);
    close();
}

// The port takes the settings before start(), so the first attempt after first_delay_ms already
// uses them.
void TGsmModem::open(const TSerialPortSettings& settings, int first_delay_ms) {
    port_->setSettings(settings);
    port_->start(first_delay_ms);
}

// init_timer_ is stopped before the queue is failed, so no retry round starts on a closed port.
// lost_ is left as it is, so a later open after close() raises opened() rather than Reconnect().
void TGsmModem::close() {
    init_timer_.stop();
    port_->stop();
    fail_all(QByteArrayLiteral("Disconnect"));
    ready_ = false;
}

bool TGsmModem::isOpen() const {
    return port_->isOpen();
}

// --- the port ---

void TGsmModem::on_opened() {
    // Any unfinished tail from the previous connection is dropped, so it cannot prefix the first
    // new line.
    reader_.clear();
    // Reconnect() is raised only when the port was open before and was lost. A first open, or an
    // open after close(), raises the Connect event and opened().
    if (was_open_ && lost_) {
        lost_ = false;
        emit Reconnect();
    } else {
        emit Event(QStringLiteral("Connect"));
        emit opened();
    }
    was_open_ = true;
    initialise();
}

void TGsmModem::on_lost(const QString& error) {
    lost_ = true;
    ready_ = false;
    init_timer_.stop();
    emit Event(QStringLiteral("Error [%1]").arg(log_safe(error)));
    // The "Disconnect" final tells the initialisation callback not to arm its 30 s retry. The
    // port's own reopening leads to on_opened() and a fresh round instead.
    fail_all(QByteArrayLiteral("Disconnect"));
    emit Disconnect();
}

// AT, ATE0, AT+CMEE=1, AT+CMGF=0 in turn; the first failure ends the round and a new one
// follows 30 s later.
void TGsmModem::initialise() {
    // A closed port gives no round at all. The next on_opened() starts one.
    if (!port_->isOpen())
        return;
    ready_ = false;
    // The remaining steps are shared by every link of the chain, and each link takes the first of
    // them.
    auto steps =
        std::make_shared<QList<QByteArray>>(QList<QByteArray>{"AT", "ATE0", "AT+CMEE=1", "AT+CMGF=0"});
    // Each queued step holds the chain; the chain itself holds only a weak reference.
    auto step = std::make_shared<std::function<void()>>();
    *step = [this, steps, weak = std::weak_ptr<std::function<void()>>(step)] {
        // All four steps answered OK. Only now may ready() report true.
        if (steps->isEmpty()) {
            ready_ = true;
            emit Initialize();
            return;
        }
        // The callback holds a strong reference to the chain, which keeps it alive after the local
        // step goes out of scope at the end of initialise().
        command(steps->takeFirst(), [this, self = weak.lock()](const TReply& reply) {
            if (reply.ok) {
                (*self)();
                return;
            }
            // A failure with an empty final (port not open) or "Disconnect" arms no retry. Error
            // or "Timeout" retries after kInitRetryMs while the port is open.
            if (reply.final != "Disconnect" && port_->isOpen())
                init_timer_.start(kInitRetryMs);
        });
    };
    (*step)();
}

// --- commands ---

void TGsmModem::command(const QByteArray& line, Done done, int timeout_ms) {
    // The command is only written at once when nothing is under way. Otherwise finish() sends it
    // when its turn comes.
    queue_.push_back({line, QByteArray(), timeout_ms, std::move(done)});
    if (!busy_)
        next_command();
}

void TGsmModem::command_with_pdu(const QByteArray& line, const QByteArray& pdu, Done done) {
    queue_.push_back({line, pdu, kCommandTimeoutMs, std::move(done)});
    if (!busy_)
        next_command();
}

// Loops so that commands queued while the port is closed are failed one after another, each with
// an empty final, until one is written or the queue is empty.
void TGsmModem::next_command() {
    while (!busy_ && !queue_.empty()) {
        TCommand& c = queue_.front();
        if (!port_->isOpen()) {
            Done done = std::move(c.done);
            queue_.pop_front();
            done({false, {}, {}});
            continue;
        }
        busy_ = true;
        // current_ is reset per command, so the answer lines of one command never leak into the
        // next.
        current_ = {};
        emit Event(QStringLiteral("Send [%1]").arg(safe(c.line)));
        // The line goes out ended by a carriage return. The timer is re-armed with the longer send
        // time-out once the prompt arrives.
        port_->write(c.line + '\r');
        command_timer_.start(c.timeout_ms);
    }
}

// Stops the timer first, so a late timeout cannot finish the next command. The guard drops a final
// result that arrives when nothing is under way.
void TGsmModem::finish(TReply reply) {
    command_timer_.stop();
    if (!busy_ || queue_.empty())
        return;
    // The callback is taken out and the head popped, and busy_ is cleared, before the call. A
    // callback that queues a command therefore starts it at once, and the closing next_command()
    // then finds the modem busy and does nothing.
    Done done = std::move(queue_.front().done);
    queue_.pop_front();
    busy_ = false;
    if (done)
        done(reply);
    next_command();
}

void TGsmModem::fail_all(const QByteArray& why) {
    command_timer_.stop();
    // Swapping empties queue_ before any callback runs. A command queued from a callback lands in
    // the fresh queue and is not failed by this loop.
    std::deque<TCommand> waiting;
    waiting.swap(queue_);
    busy_ = false;
    for (TCommand& c : waiting)
        if (c.done)
            c.done({false, {}, why});
}

// A time-out with nothing under way is ignored.
void TGsmModem::on_timeout() {
    if (!busy_ || queue_.empty())
        return;
    emit Event(QStringLiteral("Timeout"));
    // A modem still waiting for a PDU leaves that state on ESC.
    if (!queue_.front().pdu.isEmpty())
        port_->write(QByteArray(1, '\x1B'));
    // Clears the reader's kept state, so a half-received answer of the timed-out command cannot
    // complete the next one.
    reader_.clear();
    // The reply keeps the answer lines gathered so far, with "Timeout" as its final.
    finish({false, current_.answer, QByteArrayLiteral("Timeout")});
}

// --- received bytes ---

void TGsmModem::on_data(const QByteArray& bytes) {
    // A tail that grew past the reader's bound is discarded by the reader; only its byte count is
    // logged here.
    const auto result = reader_.feed(bytes);
    if (result.dropped > 0)
        emit Event(QStringLiteral("Error [Zeile ohne Zeilenende verworfen: %1 Bytes]").arg(result.dropped));
    for (const TAtLine& line : result.lines)
        handle_line(line);
}

// Every line is logged first. Unsolicited lines are then handled whether or not a command is under
// way, and never finish it.
void TGsmModem::handle_line(const TAtLine& line) {
    emit Event(QStringLiteral("Receive [%1]").arg(safe(line.text)));
    switch (line.kind) {
    case TAtLine::Unsolicited:
    case TAtLine::UnsolicitedData:
        handle_unsolicited(line);
        return;
    case TAtLine::Prompt:
        // The PDU is only written for a head that carries one; a prompt for a plain command is
        // ignored. Ctrl-Z (0x1A) ends the PDU, and the timer is restarted with kSendTimeoutMs in
        // place of the command time-out.
        if (busy_ && !queue_.front().pdu.isEmpty()) {
            port_->write(queue_.front().pdu + '\x1A');
            command_timer_.start(kSendTimeoutMs);
        }
        return;
    case TAtLine::Answer:
        // Answer lines that arrive with nothing under way are dropped after logging.
        if (busy_)
            current_.answer.append(line.text);
        return;
    case TAtLine::Ok:
    case TAtLine::Error:
        if (!busy_)
            return;
        if (line.kind == TAtLine::Error)
            emit Event(QStringLiteral("Error [%1]").arg(safe(line.text)));
        // The final line text, such as a +CME ERROR line, becomes the reply's final.
        finish({line.kind == TAtLine::Ok, current_.answer, line.text});
        return;
    }
}

void TGsmModem::handle_unsolicited(const TAtLine& line) {
    // The PDU line that follows a +CMT header is raised as ReadMessage with an empty storage and
    // index -1. The thread uses the negative index to tell such messages apart from stored ones.
    if (line.kind == TAtLine::UnsolicitedData) {
        if (const auto sms = sms_deliver_decode(line.text))
            emit ReadMessage(*sms, QString(), -1);
        else
            emit Event(QStringLiteral("Error [PDU [%1]]").arg(safe(line.text)));
        return;
    }
    // Any unsolicited line not matched below, the +CMT header among them, is only seen in the
    // Receive event.
    if (line.text == "RING" || line.text.startsWith("+CRING:")) {
        emit Ring(safe(line.text));
        return;
    }
    if (line.text.startsWith("+CMTI:")) {
        // +CMTI: "SM",4
        const QList<QByteArray> fields = value_of(line.text).split(',');
        // Exactly two fields are required. For "+CMTI: \"SM\",4" the fields are "\"SM\"" and "4",
        // giving index 4 and storage SM once the quotes are stripped.
        bool ok = false;
        const int index = fields.size() == 2 ? fields[1].trimmed().toInt(&ok) : -1;
        if (!ok || index < 0)
            return;
        QByteArray storage = fields[0].trimmed();
        if (storage.startsWith('"') && storage.endsWith('"') && storage.size() >= 2)
            storage = storage.mid(1, storage.size() - 2);
        emit NewMessage(safe(storage), index);
    }
}

// --- what the thread asks ---

int TGsmModem::csq_value(const QByteArray& line) {
    // For "+CSQ:" with no values, or with an empty first field, toInt fails and the result is -1.
    if (!line.startsWith("+CSQ:"))
        return -1;
    bool ok = false;
    const int value = value_of(line).split(',').value(0).trimmed().toInt(&ok);
    return ok ? value : -1;
}

void TGsmModem::read_own_number(std::function<void(const QString&)> done) {
    // reply.ok is not checked. On an error with no +CNUM line, done still gets an empty number.
    command("AT+CNUM", [done = std::move(done)](const TReply& reply) {
        // +CNUM: "","+491701234567",145
        QString number;
        for (const QByteArray& line : reply.answer) {
            if (!line.startsWith("+CNUM:"))
                continue;
            // The second field is taken, with every quote removed. Lines with fewer than two
            // fields are passed over.
            const QList<QByteArray> fields = value_of(line).split(',');
            if (fields.size() >= 2) {
                number = QString::fromLatin1(fields[1].trimmed());
                number.remove(u'"');
                break;
            }
        }
        done(log_safe(number));
    });
}

void TGsmModem::read_imei(std::function<void(const QString&)> done) {
    // The first non-empty answer line is taken. value_of leaves a line without a colon as it is.
    command("AT+CGSN", [done = std::move(done)](const TReply& reply) {
        QString imei;
        for (const QByteArray& line : reply.answer)
            if (!line.isEmpty()) {
                imei = QString::fromLatin1(value_of(line));
                break;
            }
        done(reply.ok ? log_safe(imei) : QString());
    });
}

void TGsmModem::read_signal(std::function<void(int)> done) {
    command("AT+CSQ", [done = std::move(done)](const TReply& reply) {
        // value keeps the last result of the loop, so it stays -1 when no answer line is a +CSQ
        // line.
        int value = -1;
        for (const QByteArray& line : reply.answer)
            if ((value = csq_value(line)) >= 0)
                break;
        done(reply.ok ? value : -1);
    });
}

void TGsmModem::send_sms(const QString& number, const QString& text, std::function<void(bool)> done) {
    // reference_ is handed to every part of this SMS. It is advanced only for a multi-part SMS,
    // wrapping from 255 to 0 as a uint8.
    const TSmsSubmit submit = sms_submit_pdus(number, text, reference_);
    if (submit.parts.size() > 1)
        ++reference_;
    if (submit.cut)
        emit Cut(static_cast<int>(submit.parts.size()));
    // The same self-chaining as initialise(): each queued part's callback holds the chain, and the
    // chain refers to itself only weakly.
    auto parts = std::make_shared<QList<TSmsSubmitPart>>(submit.parts);
    auto next = std::make_shared<std::function<void()>>();
    *next = [this, parts, done = std::move(done), weak = std::weak_ptr<std::function<void()>>(next)] {
        // Reached after the last part was taken, or at once when there are no parts, so an empty
        // part list reports success.
        if (parts->isEmpty()) {
            done(true);
            return;
        }
        const TSmsSubmitPart part = parts->takeFirst();
        // AT+CMGS takes the TPDU length, not the length of the whole PDU string.
        command_with_pdu("AT+CMGS=" + QByteArray::number(part.tpdu_length), part.pdu,
                         [done, self = weak.lock()](const TReply& reply) {
                             // A part counts as taken only when the reply is OK and some answer
                             // line starts with "+CMGS:".
                             bool taken = false;
                             for (const QByteArray& line : reply.answer)
                                 taken = taken || line.startsWith("+CMGS:");
                             if (!reply.ok || !taken) {
                                 done(false);
                                 return;
                             }
                             (*self)();
                         });
    };
    (*next)();
}

// Both commands are queued back to back. The delete goes out right after the read, whatever the
// read's reply was.
void TGsmModem::read_and_delete(const QString& storage, int index) {
    const QByteArray n = QByteArray::number(index);
    command("AT+CMGR=" + n, [this, storage, index](const TReply& reply) {
        if (!reply.ok)
            return;
        // +CMGR: <stat>,[<alpha>],<length> then the PDU line
        for (qsizetype i = 0; i + 1 < reply.answer.size(); ++i) {
            if (!reply.answer[i].startsWith("+CMGR:"))
                continue;
            if (const auto sms = sms_deliver_decode(reply.answer[i + 1]))
                emit ReadMessage(*sms, storage, index);
            else
                emit Event(QStringLiteral("Error [PDU [%1]]").arg(safe(reply.answer[i + 1])));
            break;
        }
    });
    command("AT+CMGD=" + n, {});
}
