#pragma once
// The IO-Warrior access layer: the calls the device thread makes, over either the Linux
// "iowarrior" kernel driver or a simulated set of devices in a folder (BVWINS_IOW_SIM_DIR).
// Devices are numbered from 1; a handle is the device number, 0 stands for none. Reports are
// handed over with the report id first, then the port bytes, whatever the backend's own layout.

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>

// A read or write that failed; what() is the system's message.
class TIowKitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIowKit {
public:
    virtual ~TIowKit() = default;

    virtual QString IowKitVersion() const = 0;
    // Opens every device; the handle of the first one, or 0 when there is none.
    virtual int IowKitOpenDevice() = 0;
    virtual int IowKitGetNumDevs() const = 0;
    // The handle of device `number` (from 1), or 0.
    virtual int IowKitGetDeviceHandle(int number) const = 0;
    virtual int IowKitGetProductId(int handle) const = 0;
    virtual QString IowKitGetSerialNumber(int handle) const = 0;
    // A new input report of pipe 0 (at most `size` bytes, report id first), or an empty array when
    // none has arrived since the last read. Never waits. Throws TIowKitError.
    virtual QByteArray IowKitReadNonBlocking(int handle, int size) = 0;
    // Sets the output pins of pipe 0 from a report (report id first). Throws TIowKitError.
    virtual void IowKitWrite(int handle, const QByteArray& report) = 0;
    // Closes every device.
    virtual void IowKitCloseDevice() = 0;
};

// Product ids of the kinds the service drives.
constexpr int kIow40ProductId = 0x1500;
constexpr int kIow24ProductId = 0x1501;
constexpr int kIow56ProductId = 0x1503;

// Pins of a kind (0 for an unknown product id) and the length of its reports, report id included.
int iow_pin_count(int product_id);
int iow_report_size(int product_id);

// Loads the layer: the simulated devices when BVWINS_IOW_SIM_DIR is set (a folder that does not
// exist is a layer that cannot be loaded), else the kernel driver's device nodes under /dev/usb.
// nullptr with `error` set when it cannot be loaded.
std::unique_ptr<TIowKit> LoadIowKitAPI(QString* error);

// Which backend LoadIowKitAPI takes, for the service's start log (empty for the kernel driver).
QString iowkit_simulation_dir();
