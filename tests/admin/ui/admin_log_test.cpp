/*
 * Checks the administration log: set_admin_log_path picks the folder, and writelogdir appends a
 * time-stamped line to that day's file admin-yyyy-MM-dd.log there, creating at most one missing
 * folder level, with lines from several threads all arriving.
 */
#include "common/adminlog/writelogdir.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

QString today_log(const QString& dir) {
    return dir + QStringLiteral("admin-") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".log");
}

// Restores an empty log path when it leaves scope, so a later test never writes into a temporary
// folder that is already gone.
struct AdminLogPath {
    explicit AdminLogPath(const QString& dir) { set_admin_log_path(dir); }
    ~AdminLogPath() { set_admin_log_path(QString()); }
};

} // namespace

TEST(AdminLog, SetDirectoryIsCreatedOneLevelAndAMissingParentLosesTheLineSilently) {
    QTemporaryDir root;
    const QString dir = root.path() + QStringLiteral("/log/");
    {
        AdminLogPath path(dir);
        EXPECT_EQ(admin_log_dir(), dir);
        writelogdir(QStringLiteral("keine AdminRechte"));
    }
    QFile file(today_log(dir));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.endsWith(" keine AdminRechte\n")) << text.toStdString();
    // The time stamp has 12 characters (2+1+2+1+2+1+3), so the first space sits at index 12.
    EXPECT_EQ(text.indexOf(' '), 12); // "hh:mm:ss:zzz"

    const QString deep = root.path() + QStringLiteral("/missing/log/");
    {
        AdminLogPath path(deep);
        writelogdir(QStringLiteral("lost"));
    }
    // With two missing levels nothing is created and the line is dropped without an error.
    EXPECT_FALSE(QDir(root.path() + QStringLiteral("/missing")).exists());
}

TEST(AdminLog, ConcurrentWritersLoseNoLine) {
    QTemporaryDir root;
    const QString dir = root.path() + QLatin1Char('/');
    AdminLogPath path(dir);
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                writelogdir(QStringLiteral("writer %1 line %2").arg(t).arg(i));
        });
    for (auto& w : writers)
        w.join();
    QFile file(today_log(dir));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // 4 threads of 200 lines make 800 lines, which split into 801 pieces.
    EXPECT_EQ(lines.size(), kThreads * kLines + 1); // the last line end leaves one empty piece
}
