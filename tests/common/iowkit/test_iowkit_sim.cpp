/*
 * Checks the per-product tables and a device simulation built from files. The folder named by
 * BVWINS_IOW_SIM_DIR holds one subfolder per device, each with product, serial and in files.
 * LoadIowKitAPI must see the variable when it is called, and the tests unset it right after.
 * Devices are numbered from 1 in folder-name order, a read returns the report in the in file once
 * per change, and writes are appended to an out file. The helpers build these folders, and
 * write_file replaces a file by rename so that a read sees the change as a new report.
 */
#include "common/iowkit/iowkit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// QFile::rename does not overwrite an existing file, so the old one is removed first. An ASSERT
// failure here ends only this helper, and the calling test goes on.
void write_file(const QString& path, const QByteArray& content) {
    // Written beside and renamed over, as the tests replace a device's input report.
    QFile f(path + ".new");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(path + ".new", path));
}

// A missing or unreadable file reads as an empty array, so a device never written to compares as
// empty.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// product is the hex id without a prefix, so "1500" is read as 0x1500. in holds the report as hex
// bytes, and spaces between them are allowed.
void make_device(const QString& root, const QString& name, const char* product, const char* serial,
                 const QByteArray& in) {
    ASSERT_TRUE(QDir(root).mkpath(name));
    write_file(root + "/" + name + "/product", product);
    write_file(root + "/" + name + "/serial", serial);
    write_file(root + "/" + name + "/in", in);
}

// Unknown ids such as 0x1234 give zero pins and a zero report size. On a failure the id is printed
// in decimal.
TEST(IowKitTables, PinsAndReportSizesPerKind) {
    struct Case {
        int product;
        int pins;
        int report;
    } const cases[] = {{0x1500, 32, 5}, {0x1501, 16, 3}, {0x1503, 50, 8}, {0x1234, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(iow_pin_count(c.product), c.pins) << c.product;
        EXPECT_EQ(iow_report_size(c.product), c.report) << c.product;
    }
}

// The variable is cleared at the end so that later tests do not inherit the missing folder. EXPECT
// failures do not skip that line.
TEST(IowKitSimulation, MissingFolderCannotBeLoaded) {
    QTemporaryDir tmp;
    qputenv("BVWINS_IOW_SIM_DIR", (tmp.path() + "/nothing").toUtf8());
    QString error;
    EXPECT_EQ(LoadIowKitAPI(&error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    qunsetenv("BVWINS_IOW_SIM_DIR");
}

// Folder b is made before a, yet a becomes device 1, because numbering follows the names and not
// the order of creation.
TEST(IowKitSimulation, DevicesInNameOrderReadsOnlyNewReportsWritesLines) {
    QTemporaryDir tmp;
    const QString root = tmp.path();
    make_device(root, "b", "1501", "0000BBBB\n", "");
    make_device(root, "a", "1500", "0000AAAA", "00 ff ff ff fe");
    qputenv("BVWINS_IOW_SIM_DIR", root.toUtf8());
    QString error;
    auto kit = LoadIowKitAPI(&error);
    qunsetenv("BVWINS_IOW_SIM_DIR");
    ASSERT_NE(kit, nullptr) << error.toStdString();

    EXPECT_EQ(kit->IowKitOpenDevice(), 1);
    EXPECT_EQ(kit->IowKitGetNumDevs(), 2);
    // Handle 3 lies past the two devices and gives 0.
    EXPECT_EQ(kit->IowKitGetDeviceHandle(3), 0);
    EXPECT_EQ(kit->IowKitGetProductId(kit->IowKitGetDeviceHandle(1)), 0x1500);
    EXPECT_EQ(kit->IowKitGetSerialNumber(1), "0000AAAA");
    // The trailing newline in b's serial file is not part of the serial.
    EXPECT_EQ(kit->IowKitGetSerialNumber(2), "0000BBBB");

    // First read: the report; unchanged: nothing; changed by rename: the new report.
    EXPECT_EQ(kit->IowKitReadNonBlocking(1, 5), QByteArray::fromHex("00fffffffe"));
    EXPECT_TRUE(kit->IowKitReadNonBlocking(1, 5).isEmpty());
    // The new report is written without spaces, so both forms of hex are read.
    write_file(root + "/a/in", "00fffffeff");
    EXPECT_EQ(kit->IowKitReadNonBlocking(1, 5), QByteArray::fromHex("00fffffeff"));
    // An empty input file delivers no report.
    EXPECT_TRUE(kit->IowKitReadNonBlocking(2, 3).isEmpty());

    // Each write appends one line of upper-case hex, ending in a newline, to b/out, the folder of
    // device 2.
    kit->IowKitWrite(2, QByteArray::fromHex("00fe7f"));
    kit->IowKitWrite(2, QByteArray::fromHex("00ffff"));
    EXPECT_EQ(read_file(root + "/b/out"), "00FE7F\n00FFFF\n");
    // Index 5 names no device, so the write throws.
    EXPECT_THROW(kit->IowKitWrite(5, QByteArray(3, '\0')), TIowKitError);
}

// A quiet device holds back its reports, the first one too: its inputs are set, but nothing comes
// until it speaks, and then the report it has at that moment.
TEST(IowKitSimulation, QuietDeviceSendsNoReportUntilItSpeaks) {
    QTemporaryDir tmp;
    const QString root = tmp.path();
    make_device(root, "a", "1501", "0000AAAA", "00 fe ff");
    // An empty quiet file is enough to mark the device quiet.
    write_file(root + "/a/quiet", "");
    qputenv("BVWINS_IOW_SIM_DIR", root.toUtf8());
    QString error;
    auto kit = LoadIowKitAPI(&error);
    qunsetenv("BVWINS_IOW_SIM_DIR");
    ASSERT_NE(kit, nullptr) << error.toStdString();
    ASSERT_EQ(kit->IowKitOpenDevice(), 1);

    EXPECT_TRUE(kit->IowKitReadNonBlocking(1, 3).isEmpty());
    write_file(root + "/a/in", "00 fc ff");
    // A changed report is still held back while the device is quiet.
    EXPECT_TRUE(kit->IowKitReadNonBlocking(1, 3).isEmpty());
    ASSERT_TRUE(QFile::remove(root + "/a/quiet"));
    // Once quiet is removed, the read delivers the report current at that moment, fc rather than
    // the original fe.
    EXPECT_EQ(kit->IowKitReadNonBlocking(1, 3), QByteArray::fromHex("00fcff"));
    // That report has now been delivered, so the unchanged file gives nothing more.
    EXPECT_TRUE(kit->IowKitReadNonBlocking(1, 3).isEmpty());
}

} // namespace
