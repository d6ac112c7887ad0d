#pragma once
// A serial port for the service's serial users (radios, pager receivers, the RTS life signal, the
// GSM modem): a QObject around QSerialPort that works in whichever thread owns it.
//
// Open policy: start() arms the first attempt (300 ms by default); a failed attempt is repeated
// every 30 s without limit. Before each attempt aboutToOpen() lets the owner write its own lines
// and change the settings; then the port opens with the speed, 8N1, the flow switches and
// software flow control off, and reports opened() or openFailed(). A port that loses its device
// after opening (adapter unplugged, the far end of a pseudo-terminal gone: Qt reports a resource
// or read error, and repeats it in a busy loop while the port stays open) is closed at once on
// the first such error, reported once through lost(), and the 30 s attempts begin again.
//
// Data: dataReceived() hands on the bytes as they arrive (a user that wants lines feeds them to
// TLineCollector). Modem lines: each call says whether the device took it; a refusal (a
// pseudo-terminal refuses DTR and RTS) is a warning, never a failed open.
//
// Line errors: the kernel's error counters are read on each read and once a second while the
// port is open; new framing, parity, overrun or break errors raise lineError() with their bits
// (TLineCounters). A driver without counters gets one warning and is not polled.
//
// The port's own lines ("Port open", "Port close", warnings) go out through logLine(), without
// a source prefix; the owner routes them to its log.

#include "service/receivers/serial/line_counters.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

struct TSerialPortSettings {
    QString device;           // path of the device (serial_device_path)
    qint32 speed = 9600;      // baud
    bool use_dtr = false;     // raise DTR once open
    bool use_rts = false;     // raise RTS once open
    bool require_dsr = false; // no Linux counterpart: one warning
    bool require_cts = false; // hardware (RTS/CTS) flow control
};

class TSerialPort : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstOpenMs = 300;
    static constexpr int kReopenMs = 30000;
    static constexpr int kLineCountersMs = 1000;

    explicit TSerialPort(QObject* parent = nullptr);
    ~TSerialPort() override;

    void setSettings(const TSerialPortSettings& settings) { settings_ = settings; }
    const TSerialPortSettings& settings() const { return settings_; }
    // Milliseconds between two attempts (30 s).
    void setReopenInterval(int ms) { reopen_ms_ = ms; }
    int reopenInterval() const { return reopen_ms_; }

    // Arms the first attempt to open.
    void start(int first_delay_ms = kFirstOpenMs);
    // No further attempts; an open port is closed.
    void stop();

    bool isOpen() const;
    // Writes the bytes; false when the port is not open or refuses them.
    bool write(const QByteArray& bytes);
    // Sets a modem line; true when the device took it, otherwise a warning is logged.
    bool setDataTerminalReady(bool on);
    bool setRequestToSend(bool on);
    bool requestToSend() const;
    // The last error text of the device.
    QString errorString() const;

signals:
    void aboutToOpen();
    void opened();
    void openFailed(const QString& error);
    // Closed after the device was lost; the attempts to open have begun again.
    void lost(const QString& error);
    void dataReceived(const QByteArray& bytes);
    // New errors on the line since the last reading: TLineCounters bits.
    void lineError(int code);
    void logLine(const QString& text);

private:
    void try_open();
    void close_port();
    void on_error(QSerialPort::SerialPortError error);
    void on_ready_read();
    void begin_line_counters();
    void poll_line_counters();
    bool set_line(const char* name, bool on, bool (QSerialPort::*set)(bool));

    QSerialPort* port_;
    QTimer open_timer_;    // a child: it moves into the thread of its owner with the port
    QTimer counter_timer_; // likewise
    TLineCounters counters_;
    bool counters_warned_ = false;
    TSerialPortSettings settings_;
    int reopen_ms_ = kReopenMs;
    bool dsr_warned_ = false;
    bool in_line_call_ = false;
};
