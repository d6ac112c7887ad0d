#pragma once
// The GSM modem on its serial port: the AT dialogue, one command at a time, each with a time-out.
//
// open() arms the port (first attempt after the given delay, then every 30 s while it fails).
// Once open, the modem is initialised with AT, ATE0, AT+CMEE=1 and AT+CMGF=0 (PDU mode) and then
// raises Initialize(); a failed or silent initialisation raises Error/Timeout and is tried again
// 30 s later. A port that loses its device is closed ("Disconnect"); the commands waiting are
// failed, and the port is opened again every 30 s ("Reconnect" once it is back, then the
// initialisation again).
//
// Every command has a time-out (5 s; 60 s for the PDU of a send): a silent modem fails the
// command with "Timeout" and the next command goes out. Unsolicited codes arriving between a
// command and its answer are handled on their own: +CMTI raises NewMessage(storage, index), a PDU
// handed over with +CMT is decoded and raised as ReadMessage, RING and +CRING raise Ring.
//
// The component events of the log ("Connect", "Error [%s]", "Receive [%s]", "Send [%s]",
// "Timeout", ...) go out through Event() as their log texts; Ring, Disconnect, Reconnect,
// Initialize, NewMessage and ReadMessage have signals of their own. Texts from the modem are
// made log-safe.

#include "service/receivers/gsm/at_line_reader.h"
#include "service/receivers/gsm/sms_deliver_pdu.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>

class TSerialPort;
struct TSerialPortSettings;

class TGsmModem : public QObject {
    Q_OBJECT
public:
    static constexpr int kCommandTimeoutMs = 5000;
    static constexpr int kSendTimeoutMs = 60000;
    static constexpr int kInitRetryMs = 30000;

    // ok: the final result was OK; answer: the answer lines before it; final: the final line
    // ("Timeout" after a time-out, "Disconnect" when the port went away, empty when not open).
    struct TReply {
        bool ok = false;
        QList<QByteArray> answer;
        QByteArray final;
    };
    using Done = std::function<void(const TReply&)>;

    explicit TGsmModem(QObject* parent = nullptr);
    ~TGsmModem() override;

    TSerialPort& port() { return *port_; }
    void open(const TSerialPortSettings& settings, int first_delay_ms);
    void close();
    bool isOpen() const;
    // Open and initialised: commands may go out.
    bool ready() const { return ready_; }

    // Queues a command line (without its CR); done is called once with the reply.
    void command(const QByteArray& line, Done done, int timeout_ms = kCommandTimeoutMs);
    // A command that is answered with the "> " prompt, then takes the PDU ended by Ctrl-Z.
    void command_with_pdu(const QByteArray& line, const QByteArray& pdu, Done done);

    // The own number (+CNUM), the IMEI (+CGSN), the signal value (first value of +CSQ; -1 on
    // failure).
    void read_own_number(std::function<void(const QString&)> done);
    void read_imei(std::function<void(const QString&)> done);
    void read_signal(std::function<void(int)> done);
    // Sends one SMS in PDU mode, every part in turn; a failed part ends the SMS (its later parts
    // are not sent). done(true) when every part was taken (+CMGS).
    void send_sms(const QString& number, const QString& text, std::function<void(bool)> done);
    // Reads the stored message (AT+CMGR), raises ReadMessage, then deletes it (AT+CMGD).
    void read_and_delete(const QString& storage, int index);

    // Parses "+CSQ: 17,99" into 17; -1 when it is no such line.
    static int csq_value(const QByteArray& line);

signals:
    void aboutToOpen();
    void opened();
    void openFailed(const QString& error);
    void Disconnect();
    void Reconnect();
    void Initialize();
    void Ring(const QString& text);
    void NewMessage(const QString& storage, int index);
    void ReadMessage(const TSmsDeliver& sms, const QString& storage, int index);
    // A long SMS was cut to the part limit; the number of parts sent.
    void Cut(int parts);
    // A component event as its log text ("Timeout", "Error [...]", "Receive [...]", ...).
    void Event(const QString& text);
    // The port's own lines.
    void logLine(const QString& text);

private:
    struct TCommand {
        QByteArray line;
        QByteArray pdu; // sent after the prompt; empty for a plain command
        int timeout_ms = kCommandTimeoutMs;
        Done done;
    };

    void on_opened();
    void on_lost(const QString& error);
    void on_data(const QByteArray& bytes);
    void on_timeout();
    void handle_line(const TAtLine& line);
    void handle_unsolicited(const TAtLine& line);
    void next_command();
    void finish(TReply reply);
    void fail_all(const QByteArray& why);
    void initialise();

    TSerialPort* port_;
    TAtLineReader reader_;
    QTimer command_timer_;
    QTimer init_timer_;
    std::deque<TCommand> queue_;
    bool busy_ = false; // the head of the queue is under way
    TReply current_;
    bool ready_ = false;
    bool was_open_ = false;
    bool lost_ = false;
    std::uint8_t reference_ = 0;
};
