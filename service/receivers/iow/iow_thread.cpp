/*
 * Polls the kit's devices for input edges and drives their output pins, all from one single-shot
 * timer. start loads the kit API and opens the devices, and enumerate makes a device record for
 * each device and a TPort for each pin of the supported ones. After that, read_inputs and
 * switch_outputs run every 50 ms. OutputEvent only arms pins with a deadline, and the writes
 * happen in switch_outputs. pins_mutex_ guards pins_ and devices_ against outside callers, event
 * callbacks run with it released, and stop switches off what was switched on, closes the kit and
 * empties both lists.
 */
#include "service/receivers/iow/iow_thread.h"

#include "common/iowkit/iowkit.h"

#include <algorithm>
#include <exception>

namespace {
// Pause between poll steps, measured from the end of one step to the start of the next.
constexpr int kPollMs = 50;
}

TIOWThread::TIOWThread(int logging_level, TClock clock, QObject* parent)
    : QObject(parent), logging_level_(logging_level), clock_(std::move(clock)), tmr_work_(this) {
    tmr_work_.setInterval(kPollMs);
    tmr_work_.setSingleShot(true); // re-armed at the end of each step, also after a failure
    connect(&tmr_work_, &QTimer::timeout, this, &TIOWThread::poll_step);
}

// Calls stop only while kit_ is held; stop resets kit_, so the destructor skips a thread that is
// already stopped.
TIOWThread::~TIOWThread() {
    if (kit_)
        stop();
}

void TIOWThread::log(const QString& text) const {
    if (Logging)
        Logging(text);
}

void TIOWThread::set_status(TServiceStatus s) {
    status_ = s;
    if (StatusChange)
        StatusChange(s);
}

// Linear search by the 1-based number, returning nullptr when there is no match; callers here hold
// pins_mutex_.
TIOW* TIOWThread::device(int number) {
    for (TIOW& d : devices_) {
        if (d.Number == number)
            return &d;
    }
    return nullptr;
}

void TIOWThread::start() {
    log(QStringLiteral("Logging-Level:%1").arg(logging_level_));
    set_status(stCONNECTING);
    QString error;
    // The loader fails either by returning null with an error text or by throwing; both leave kit_
    // empty.
    try {
        kit_ = LoadIowKitAPI(&error);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    if (!kit_ && !error.isEmpty())
        log(QStringLiteral("!!! LoadIowKitAPI Fehler [%1]").arg(error));
    int first = 0;
    if (kit_) {
        log(QStringLiteral("LoadIowKitAPI erfolgreich, Version [%1]").arg(kit_->IowKitVersion()));
        // A return of 0 means no device was opened; any other value counts as ONLINE.
        first = kit_->IowKitOpenDevice();
        if (first != 0) {
            set_status(stONLINE);
            log(QStringLiteral("IOW-Anzahl [%1]").arg(kit_->IowKitGetNumDevs()));
        }
    } else {
        log(QStringLiteral("!!! LoadIowKitAPI Fehler"));
        set_status(stOFFLINE);
    }
    // Without a device the timer never starts, yet InputsRead, if set, is still called once; its
    // lookups find no pins and answer nullopt.
    if (first == 0) {
        log(QStringLiteral("IOW(1) nicht gefunden!!!"));
        set_status(stOFFLINE);
        report_inputs_read();
        return;
    }
    started_ = now();
    enumerate();
    tmr_work_.start();
}

void TIOWThread::enumerate() {
    const int count = kit_->IowKitGetNumDevs();
    // Devices are numbered from 1 to the reported count, and pins and callers match on the serial
    // number cut to 8 characters.
    for (int i = 1; i <= count; ++i) {
        TIOW d;
        d.Number = i;
        d.Handle = kit_->IowKitGetDeviceHandle(i);
        d.SerialNumber = kit_->IowKitGetSerialNumber(d.Handle).left(8);
        log(i == 1 ? QStringLiteral("SN(1) [%1]").arg(d.SerialNumber)
                   : QStringLiteral("SN(%1) [%2]").arg(i).arg(d.SerialNumber));
        const int product = kit_->IowKitGetProductId(d.Handle);
        // An unknown product leaves IOW_Type unset; later loops skip devices whose IOW_Type is 0.
        if (iow_pin_count(product) > 0) {
            d.IOW_Type = product;
        } else {
            // A kind the service does not drive: no pins, never read or written.
            log(QStringLiteral("!! IOW(%1) [%2] unbekannte Produkt-ID [%3], wird nicht benutzt")
                    .arg(i)
                    .arg(d.SerialNumber)
                    .arg(product, 4, 16, QLatin1Char('0')));
        }
        devices_.push_back(d);
    }

    // Back-dated by 10 s, so a first activation passes the hold check at once for any Timeout up
    // to 10 s; with Timeout 15 it is accepted from 5 s after enumeration.
    const QDateTime made = now().addMSecs(-10000);
    int running = 0;
    std::lock_guard lock(pins_mutex_);
    for (TIOW& d : devices_) {
        if (d.IOW_Type == 0)
            continue;
        const int pins = iow_pin_count(d.IOW_Type);
        for (int i = 0; i < pins; ++i) {
            TPort p;
            p.IOW_Device = d.Number;
            p.SerialNumber = d.SerialNumber;
            // Pin 11 lands on Port 1, Device 3, Value 1<<11.
            p.Port = i / 8;
            p.Device = i % 8;
            p.Value = quint64(1) << i;
            // No GetHoldTime means no hold; a throwing GetInverted gives a non-inverted pin.
            p.Timeout = GetHoldTime ? GetHoldTime(p.SerialNumber, p.Port, p.Device) : 0;
            p.LastChangeTime = made;
            if (GetInverted) {
                if (logging_level_ > 3)
                    log(QStringLiteral("GetInverted assigned, check "));
                try {
                    p.Inverted = GetInverted(p.SerialNumber, p.Port, p.Device);
                } catch (const std::exception& e) {
                    log(QStringLiteral("!!! GetInverted Fehler: ") + QString::fromLocal8Bit(e.what()));
                    p.Inverted = false;
                }
            }
            ++running;
            const QString line = QStringLiteral("erzeuge [%1] [%2] Port:[%3.%4] Timeout:%5")
                                     .arg(running, 2)
                                     .arg(p.SerialNumber)
                                     .arg(p.Port)
                                     .arg(p.Device)
                                     .arg(p.Timeout);
            log(p.Inverted ? line + QStringLiteral(" INVERTED") : line);
            pins_.push_back(p);
        }
        // Every output off: the idle report, written once so that nothing stays on from before.
        d.report = QByteArray(iow_report_size(d.IOW_Type), char(0xFF));
        // Byte 0 holds no pins; pin bytes start at index 1, which is how read_inputs and
        // SwitchOutput index them.
        d.report[0] = 0;
        try {
            kit_->IowKitWrite(d.Handle, d.report);
        } catch (const std::exception& e) {
            log(QStringLiteral("!!! IowKitWrite Fehler: ") + QString::fromLocal8Bit(e.what()));
        }
    }
}

// A failure is logged and the step still re-arms; once stop has reset kit_, no further step is
// scheduled.
void TIOWThread::poll_step() {
    try {
        read_inputs();
        switch_outputs();
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! Work_Timer Fehler: ") + QString::fromLocal8Bit(e.what()));
    }
    if (kit_)
        tmr_work_.start();
}

void TIOWThread::read_inputs() {
    struct Change {
        QString serial;
        int port;
        int bit;
        bool on;
    };
    std::vector<Change> changes;
    {
        std::lock_guard lock(pins_mutex_);
        for (TIOW& d : devices_) {
            if (d.IOW_Type == 0)
                continue;
            QByteArray report;
            try {
                report = kit_->IowKitReadNonBlocking(d.Handle, iow_report_size(d.IOW_Type));
            } catch (const std::exception& e) {
                log(QStringLiteral("!!! IowKitReadNonBlocking Fehler: ") + QString::fromLocal8Bit(e.what()));
                continue;
            }
            // An empty report means nothing new, so the device's pins and its Reported flag stay
            // as they were.
            if (report.isEmpty())
                continue;
            d.Reported = true;
            const QDateTime t = now();
            for (TPort& p : pins_) {
                // Pins whose byte lies beyond this report are skipped; a low pin is active.
                if (p.IOW_Device != d.Number || p.Port + 1 >= report.size())
                    continue;
                const bool high = (quint8(report.at(p.Port + 1)) >> p.Device) & 1;
                p.Level_active = !high;
                // Activation waits out the hold time since the last change: with Timeout 2 and a
                // release at 10:00:00, a pin held low fires once 10:00:02 is reached. A release is
                // reported at once, and Level_active follows every report.
                if (!high && !p.Input_active && t >= p.LastChangeTime.addSecs(p.Timeout)) {
                    p.LastChangeTime = t;
                    p.Input_active = true;
                    changes.push_back({p.SerialNumber, p.Port, p.Device, true});
                } else if (high && p.Input_active) {
                    p.LastChangeTime = t;
                    p.Input_active = false;
                    changes.push_back({p.SerialNumber, p.Port, p.Device, false});
                }
            }
        }
    }
    // The events run without the pin lock: a handler may arm outputs.
    for (const Change& c : changes) {
        log(QStringLiteral("InputChange %1 [%2] Port:[%3.%4]")
                .arg(c.on ? QStringLiteral("ON") : QStringLiteral("OFF"))
                .arg(c.serial)
                .arg(c.port)
                .arg(c.bit));
        if (DataEvent)
            DataEvent(c.serial, c.port, c.bit, c.on);
    }
    // Fires once, after the first step in which the inputs count as known.
    if (!inputs_reported_ && inputs_known())
        report_inputs_read();
}

// Inputs are known when every supported device has sent a report, or in any case kFirstReportMs
// after start.
bool TIOWThread::inputs_known() const {
    if (now() >= started_.addMSecs(kFirstReportMs))
        return true;
    std::lock_guard lock(pins_mutex_);
    return std::all_of(devices_.begin(), devices_.end(),
                       [](const TIOW& d) { return d.IOW_Type == 0 || d.Reported; });
}

void TIOWThread::report_inputs_read() {
    if (inputs_reported_)
        return;
    inputs_reported_ = true;
    if (!InputsRead)
        return;
    // The lookup locks pins_mutex_ itself and answers nullopt for an unknown pin or one whose
    // device has not reported; otherwise it answers the pin's current active level.
    InputsRead([this](const QString& serialnumber, int port, int device) -> std::optional<bool> {
        std::lock_guard lock(pins_mutex_);
        for (const TPort& p : pins_) {
            if (p.SerialNumber != serialnumber || p.Port != port || p.Device != device)
                continue;
            const TIOW* d = this->device(p.IOW_Device);
            if (!d || !d->Reported)
                return std::nullopt;
            return p.Level_active;
        }
        return std::nullopt;
    });
}

// Expiry is checked before switching on, so an OutputEvent with holdtime 0 writes only the off
// level at the next step and never switches on. Re-arming a pin that is already on just moves its
// deadline, without a write.
void TIOWThread::switch_outputs() {
    std::lock_guard lock(pins_mutex_);
    const QDateTime t = now();
    for (TPort& p : pins_) {
        TIOW* d = device(p.IOW_Device);
        if (!d)
            continue;
        const QString where = QStringLiteral(":[%1] [%2] Port:[%3.%4]")
                                  .arg(p.IOW_Device)
                                  .arg(p.SerialNumber)
                                  .arg(p.Port)
                                  .arg(p.Device);
        // An inverted output is on while its pin is high, so its levels are swapped.
        const QString prefix =
            p.Inverted ? QStringLiteral("auslösen Out INVERTED ") : QStringLiteral("ausloesen Out ");
        if (p.Output_active && t >= p.Output_holdtime) {
            p.Output_active = false;
            p.Output_holdtime = QDateTime();
            p.Current_active = false;
            if (logging_level_ > 1)
                log(prefix + QStringLiteral("OFF") + where);
            SwitchOutput(*d, p.Port, p.Device, p.Inverted);
        }
        if (p.Output_active && !p.Current_active) {
            if (logging_level_ > 1)
                log(prefix + QStringLiteral("ON") + where);
            p.Current_active = true;
            SwitchOutput(*d, p.Port, p.Device, !p.Inverted);
        }
    }
}

// Changes one bit in the device's cached report and writes the whole report, so the other pins
// keep their levels. level_on clears the bit and otherwise the bit is set; a port past the report
// is only logged.
void TIOWThread::SwitchOutput(TIOW& iow, int port, int bit, bool level_on) {
    if (logging_level_ > 0)
        log(QStringLiteral("SwitchOutput [%1] [%2.%3]").arg(iow.Number).arg(port).arg(bit));
    if (port + 1 >= iow.report.size())
        return;
    char& byte = iow.report[port + 1];
    if (level_on)
        byte = char(quint8(byte) & ~(1u << bit));
    else
        byte = char(quint8(byte) | (1u << bit));
    try {
        kit_->IowKitWrite(iow.Handle, iow.report);
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! IowKitWrite Fehler: ") + QString::fromLocal8Bit(e.what()));
    }
}

void TIOWThread::OutputEvent(const QString& serialnumber, int port, int device, int holdtime, bool inverted) {
    std::lock_guard lock(pins_mutex_);
    try {
        // A blank serial number arms this port and bit on every device; otherwise only the device
        // with that serial number is armed.
        const bool any = serialnumber.trimmed().isEmpty();
        // holdtime is in seconds, so 5 gives a deadline 5000 ms ahead. Nothing is written here:
        // the next poll step does the writing, and inverted replaces what GetInverted gave.
        const QDateTime until = now().addMSecs(qint64(holdtime) * 1000);
        for (TPort& p : pins_) {
            if (p.Port != port || p.Device != device)
                continue;
            if (any) {
                log(QStringLiteral("OutputEvent0 [%1] [%2.%3]").arg(holdtime).arg(port).arg(device));
            } else if (p.SerialNumber == serialnumber) {
                log(QStringLiteral("OutputEvent1 [%1] [%2] [%3.%4]")
                        .arg(holdtime)
                        .arg(serialnumber)
                        .arg(port)
                        .arg(device));
            } else {
                continue;
            }
            p.Output_holdtime = until;
            p.Output_active = true;
            p.Inverted = inverted;
        }
    } catch (const std::exception& e) {
        log(QStringLiteral("!!! OutputEvent Fehler: ") + QString::fromLocal8Bit(e.what()));
    }
}

std::vector<TPort> TIOWThread::ports() const {
    std::lock_guard lock(pins_mutex_);
    return pins_;
}

void TIOWThread::stop() {
    log(QStringLiteral("IOW DoTerminate"));
    // With the timer stopped, no poll step is scheduled during or after shutdown.
    tmr_work_.stop();
    try {
        std::lock_guard lock(pins_mutex_);
        // Nothing the service switched on stays on: each such pin back to its off level.
        for (TPort& p : pins_) {
            // Only pins actually written on are switched off; pins armed but not yet on are
            // dropped with the list.
            if (!p.Current_active)
                continue;
            p.Current_active = false;
            p.Output_active = false;
            if (TIOW* d = device(p.IOW_Device))
                SwitchOutput(*d, p.Port, p.Device, p.Inverted);
        }
        if (kit_)
            kit_->IowKitCloseDevice();
    } catch (const std::exception& e) {
        log(QString::fromLocal8Bit(e.what()));
    }
    kit_.reset();
    std::lock_guard lock(pins_mutex_);
    pins_.clear();
    devices_.clear();
}
