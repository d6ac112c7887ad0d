/*
 * Simulates IO-Warrior devices with files in a folder, one subfolder per device, kept in the
 * shared device list. Opening reads each device's product id and serial once; each read rereads
 * `in` and each write appends to `out`, so a test can change the inputs and inspect the outputs
 * while the layer runs.
 */
#include "common/iowkit/iowkit_backends.h"
#include "common/iowkit/iowkit_device_list.h"

#include <QDir>
#include <QFile>

namespace {

// A file that is missing or cannot be opened reads as empty.
QByteArray read_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Hexadecimal bytes with blanks and line ends between them; anything else ends the report.
QByteArray parse_hex_report(const QByteArray& text) {
    QByteArray digits;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        digits += c;
    }
    // Blanks and line ends are removed first, so "00 FF" and "00FF" give the same two bytes.
    const QByteArray bytes = QByteArray::fromHex(digits);
    return bytes;
}

struct TSimulatedDevice {
    QString path;
    int product = 0;
    QString serial;
    // `returned` tells whether any report has been handed out yet; `last` is that report before it
    // was cut to the caller's size.
    bool returned = false;
    QByteArray last;
};

class TSimulatedIowKit final : public TIowKitDeviceList<TSimulatedDevice> {
public:
    explicit TSimulatedIowKit(QString dir) : dir_(std::move(dir)) {}

    QString IowKitVersion() const override { return QStringLiteral("IO-Warrior simulation [%1]").arg(dir_); }

    int IowKitOpenDevice() override {
        // Reopening forgets what each device last returned, so the next read hands the `in` report
        // out again.
        devices_.clear();
        const QStringList names = QDir(dir_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names) {
            TSimulatedDevice d;
            d.path = QDir(dir_).filePath(name);
            bool ok = false;
            d.product =
                QString::fromLatin1(read_file(d.path + QStringLiteral("/product")).trimmed()).toInt(&ok, 16);
            // A missing or non-hexadecimal product file gives product id 0.
            if (!ok)
                d.product = 0;
            d.serial = QString::fromLatin1(read_file(d.path + QStringLiteral("/serial")).trimmed()).left(8);
            devices_.push_back(std::move(d));
        }
        return devices_.empty() ? 0 : 1;
    }

    QByteArray IowKitReadNonBlocking(int handle, int size) override {
        TSimulatedDevice& d = device(handle);
        if (QFile::exists(d.path + QStringLiteral("/quiet")))
            return {};
        const QByteArray report = parse_hex_report(read_file(d.path + QStringLiteral("/in")));
        // Example: `in` holding "00 FF FF" is returned once; later reads give empty until the
        // file's bytes change.
        if (report.isEmpty() || (d.returned && report == d.last))
            return {};
        d.returned = true;
        d.last = report;
        return report.left(size);
    }

    void IowKitWrite(int handle, const QByteArray& report) override {
        // Opened for each write in append mode, so every write adds one line, e.g. the bytes 0x00
        // 0xAB become "00AB".
        QFile f(device(handle).path + QStringLiteral("/out"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            throw TIowKitError(f.errorString().toStdString());
        if (f.write(report.toHex().toUpper() + '\n') < 0)
            throw TIowKitError(f.errorString().toStdString());
    }

    void IowKitCloseDevice() override { devices_.clear(); }

private:
    QString dir_;
};

} // namespace

std::unique_ptr<TIowKit> make_simulated_iowkit(const QString& dir) {
    return std::make_unique<TSimulatedIowKit>(dir);
}
