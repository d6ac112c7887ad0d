#pragma once
// The IO-Warrior devices: switch inputs and timed outputs. At its start the receiver opens every
// device through the IO-Warrior layer (common/iowkit), makes one pin record per pin and then
// polls every 50 ms in the thread that started it: an input that goes active raises DataEvent
// with status on, one that goes inactive with status off; the same step switches armed outputs on
// and, once their hold time has run out, off again. OutputEvent arms an output from any thread.
//
// The receiver runs in a thread of its own (TOwnThreadReceiver): the poll, DataEvent and the
// switching run there.
//
// Each device has an output report of its own, sized by its kind. Every opened device starts
// with its idle report (all pins high); the stop switches off every output the service switched
// on before the devices close.

#include "common/constants/service_status.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TIowKit;

// One device as enumerated.
struct TIOW {
    int IOW_Type = 0; // USB product id; 0 for a kind the service does not drive
    int Number = 0;   // device number, 1 for the first
    int Handle = 0;
    QString SerialNumber;
    QByteArray report;     // the device's own output report, report id first
    bool Reported = false; // an input report has come since the start
};

// One pin of a device.
struct TPort {
    int IOW_Device = 0; // the device's Number
    int Port = 0;       // byte of the report (pin index div 8)
    int Device = 0;     // bit in that byte (pin index mod 8)
    QString SerialNumber;
    quint64 Value = 0;
    bool Inverted = false;
    int Timeout = 0; // the input's hold time, seconds
    QDateTime LastChangeTime;
    bool Input_active = false;
    bool Output_active = false;
    QDateTime Output_holdtime;
    bool Current_active = false;
    bool Level_active = false; // the input's level in the last report read (low: active)
};

class TIOWThread : public QObject {
    Q_OBJECT
public:
    using TClock = std::function<QDateTime()>;

    // clock: the time the hold times are measured in; the wall clock when empty.
    explicit TIOWThread(int logging_level, TClock clock = {}, QObject* parent = nullptr);
    ~TIOWThread() override;

    // Set before start.
    std::function<void(const QString&)> Logging;
    std::function<void(const QString& serialnumber, int port, int device, bool status_on)> DataEvent;
    std::function<int(const QString& serialnumber, int port, int device)> GetHoldTime;
    std::function<bool(const QString& serialnumber, int port, int device)> GetInverted;
    std::function<void(TServiceStatus)> StatusChange;
    // Whether an input is active by the last report its device sent; nothing for a pin no device
    // has, and for one whose device has sent no report since the start.
    using TInputLevel = std::function<std::optional<bool>(const QString& serialnumber, int port, int device)>;
    // Once, in the worker's thread, after the poll step in which the last device sent its first
    // report, or in the first step kFirstReportMs after the start when some device has still sent
    // none, or at once when no device could be opened: the levels as read. A device sends its first
    // report when it likes; until then its inputs are unknown, not off.
    std::function<void(const TInputLevel& level)> InputsRead;
    static constexpr int kFirstReportMs = 5000;

    // Opens the devices, makes the pins and starts the poll timer in the calling thread.
    void start();
    // Switches off what the service switched on, closes the devices; in the starting thread.
    void stop();
    TServiceStatus status() const { return status_.load(); }

    // Arms a timed output; holdtime in seconds. Any thread.
    void OutputEvent(const QString& serialnumber, int port, int device, int holdtime, bool inverted);

    // One poll step (the timer's handler).
    void poll_step();

    // For the tests and the console: the pins as made at the start.
    std::vector<TPort> ports() const;

private:
    void log(const QString& text) const;
    void set_status(TServiceStatus s);
    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }
    void enumerate();
    void read_inputs();
    // Calls InputsRead the first time only.
    void report_inputs_read();
    // Whether every driven device has sent a report since the start, or the wait for it is over.
    bool inputs_known() const;
    void switch_outputs();
    // Sets or clears the pin's bit in its device's report and writes the report.
    void SwitchOutput(TIOW& iow, int port, int bit, bool level_on);
    TIOW* device(int number);

    const int logging_level_;
    TClock clock_;
    std::unique_ptr<TIowKit> kit_;
    std::vector<TIOW> devices_;
    // Pins and reports are shared by the poll step and OutputEvent.
    mutable std::mutex pins_mutex_;
    std::vector<TPort> pins_;
    QTimer tmr_work_;
    std::atomic<TServiceStatus> status_{stOFFLINE};
    bool inputs_reported_ = false;
    QDateTime started_; // when the devices were opened
};
