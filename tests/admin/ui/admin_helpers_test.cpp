/*
 * Tests helpers of the administration program: naming an IOW port as "byte.bit", reading a file's
 * size with -1 for a missing file, and filling a list with the machine's local addresses in place
 * of what it held.
 */
#include "admin/ui/base/admin_helpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(AdminHelpers, IowPortNamesAreByteDotBit) {
    const struct {
        int port;
        const char* name;
    } cases[] = {{0, "0.0"}, {7, "0.7"}, {8, "1.0"}, {13, "1.5"}, {31, "3.7"}};
    // Each port splits into byte port/8 and bit port%8, so 13 gives "1.5" and 31 gives "3.7".
    for (const auto& c : cases)
        EXPECT_EQ(iow_port_to_string(c.port), QLatin1String(c.name)) << c.port;
}

TEST(AdminHelpers, FileSizeAndLocalAddresses) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BVWinS"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1234, 'x'));
    file.close();
    EXPECT_EQ(get_file_size(path), 1234);
    EXPECT_EQ(get_file_size(dir.filePath(QStringLiteral("missing"))), -1);

    QStringList addresses{QStringLiteral("stale")};
    EXPECT_TRUE(get_local_ip_addresses(addresses));
    EXPECT_FALSE(addresses.contains(QStringLiteral("stale")));
    EXPECT_TRUE(addresses.contains(QStringLiteral("127.0.0.1")));
    for (const QString& a : addresses)
        EXPECT_EQ(a.count(QLatin1Char('.')), 3) << a.toStdString();
}
