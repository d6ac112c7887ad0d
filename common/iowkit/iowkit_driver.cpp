/*
 * Drives IO-Warrior devices through the kernel driver's device nodes: opening scans the folder and
 * keeps the interface-0 nodes as file descriptors in the shared device list, and reads and writes
 * go straight to those descriptors. Reads and writes translate between the layer's report layout
 * (report id first) and the driver's, which carries the port bytes only. Descriptors are opened
 * non-blocking, so a read with no new report returns empty instead of waiting.
 */
#include "common/iowkit/iowkit_backends.h"
#include "common/iowkit/iowkit_device_list.h"

#include <QCollator>
#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// What the kernel's iowarrior driver reports through its information request.
struct TIowDriverInfo {
    quint32 vendor;
    quint32 product;
    // Nine bytes, but at most 8 are taken as the serial, stopping at the first zero byte.
    quint8 serial[9];
    quint32 revision;
    quint32 speed;
    quint32 power;
    quint32 if_num;
    quint32 report_size;
};
constexpr unsigned long kIowGetInfo = _IOR(0xC0, 3, TIowDriverInfo);

QString errno_text(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

struct TDriverDevice {
    int fd = -1;
    int product = 0;
    int data_size = 0;
    QString serial;
};

class TDriverIowKit final : public TIowKitDeviceList<TDriverDevice> {
public:
    explicit TDriverIowKit(QString dir) : dir_(std::move(dir)) {}
    ~TDriverIowKit() override { IowKitCloseDevice(); }

    QString IowKitVersion() const override { return QStringLiteral("Linux iowarrior driver"); }

    int IowKitOpenDevice() override {
        // Closing first lets the layer be opened again without leaking the earlier descriptors.
        IowKitCloseDevice();
        QStringList nodes = QDir(dir_).entryList({QStringLiteral("iowarrior*")}, QDir::System);
        // Numeric collation puts iowarrior2 before iowarrior10, so device numbers follow node
        // numbers.
        QCollator numeric;
        numeric.setNumericMode(true);
        std::sort(nodes.begin(), nodes.end(), numeric);
        for (const QString& node : nodes) {
            const QByteArray path = QDir(dir_).filePath(node).toLocal8Bit();
            const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            // A node that cannot be opened is skipped without an error.
            if (fd < 0)
                continue;
            TIowDriverInfo info{};
            // Only interface 0 carries the I/O pins; the special-mode interface is left alone.
            if (::ioctl(fd, kIowGetInfo, &info) != 0 || info.if_num != 0) {
                ::close(fd);
                continue;
            }
            TDriverDevice d;
            d.fd = fd;
            d.product = int(info.product);
            d.data_size = int(info.report_size);
            d.serial = QString::fromLatin1(reinterpret_cast<const char*>(info.serial),
                                           int(strnlen(reinterpret_cast<const char*>(info.serial), 8)));
            devices_.push_back(d);
        }
        // 1 is the handle of the first device kept.
        return devices_.empty() ? 0 : 1;
    }

    QByteArray IowKitReadNonBlocking(int handle, int size) override {
        const TDriverDevice& d = device(handle);
        // The driver hands over the port bytes alone; the report id (0) goes in front.
        QByteArray data(qMax(d.data_size, 1), '\0');
        const ssize_t n = ::read(d.fd, data.data(), size_t(data.size()));
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return {};
            throw TIowKitError(errno_text(errno).toStdString());
        }
        if (n == 0)
            return {};
        // Example: with a data size of 4, the four bytes read become 5 bytes with 0 first; a
        // `size` of 3 keeps the 0 and the first two port bytes.
        return (QByteArray(1, '\0') + data.left(n)).left(size);
    }

    void IowKitWrite(int handle, const QByteArray& report) override {
        const TDriverDevice& d = device(handle);
        QByteArray data = report.mid(1);
        // Pads with zero bytes or cuts to the driver's size: a 3-byte report for a data size of 4
        // sends its two port bytes and two zeros.
        data.resize(d.data_size, '\0');
        if (::write(d.fd, data.constData(), size_t(data.size())) < 0)
            throw TIowKitError(errno_text(errno).toStdString());
    }

    void IowKitCloseDevice() override {
        for (const TDriverDevice& d : devices_)
            ::close(d.fd);
        devices_.clear();
    }

private:
    QString dir_;
};

} // namespace

std::unique_ptr<TIowKit> make_driver_iowkit(const QString& dev_dir) {
    return std::make_unique<TDriverIowKit>(dev_dir);
}
