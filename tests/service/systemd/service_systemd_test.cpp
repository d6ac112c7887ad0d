// BVWinS under systemd: readiness and stopping through the notify socket, and the unit file
// that /install writes and /uninstall removes (against a stand-in systemctl).
#include "tests/support/notify_socket.h"
#include "tests/support/service_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(ServiceSystemd, ReadyAfterTheStartAndStoppingAtSigterm) {
    QTemporaryDir dir;
    NotifySocket socket(dir.filePath(QStringLiteral("notify")));
    ASSERT_TRUE(socket.ok());

    ServiceProcess svc;
    svc.setEnv(QStringLiteral("NOTIFY_SOCKET"), dir.filePath(QStringLiteral("notify")));
    ASSERT_TRUE(svc.start(QStringLiteral("[ipc]\naktiv=0\n")));
    EXPECT_TRUE(socket.receive().startsWith(QStringLiteral("READY=1")));
    // READY comes after the start has ended: its lines are in the log already.
    EXPECT_TRUE(svc.waitForLog(QStringLiteral("Datenbank starten"), 1000));

    ASSERT_TRUE(svc.running());
    EXPECT_EQ(svc.stop(), 0);
    EXPECT_TRUE(socket.receive().startsWith(QStringLiteral("STOPPING=1")));
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        units = dir.filePath(QStringLiteral("units"));
        program = dir.filePath(QStringLiteral("station"));
        calls = dir.filePath(QStringLiteral("calls"));
        QDir().mkpath(units);
        QDir().mkpath(program);
        systemctl = dir.filePath(QStringLiteral("systemctl"));
        QFile script(systemctl);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\nexit 0\n").arg(calls).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    int run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BVWINS_UNIT_DIR"), units);
        env.insert(QStringLiteral("BVWINS_SYSTEMCTL"), systemctl);
        p.setProcessEnvironment(env);
        p.start(ServiceProcess::executable(), args + QStringList{QStringLiteral("--program-dir"), program});
        if (!p.waitForFinished(20000))
            return -1;
        output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }

    QTemporaryDir dir;
    QString units, program, calls, systemctl, output;
};

TEST_F(InstallTest, InstallWritesAndEnablesTheUnitUninstallRemovesIt) {
    ASSERT_EQ(run({QStringLiteral("/install"), QStringLiteral("/silent")}), 0) << output.toStdString();
    EXPECT_TRUE(output.isEmpty()) << "silent prints nothing: " << output.toStdString();
    const QString unit = read_file(units + QStringLiteral("/BVWinService.service"));
    EXPECT_TRUE(unit.contains(QStringLiteral("Description=Brevant-WinS\n")));
    EXPECT_TRUE(unit.contains(QStringLiteral("Type=notify\n")));
    EXPECT_TRUE(unit.contains(QStringLiteral("ExecStart=%1 --program-dir %2/")
                                  .arg(QFileInfo(ServiceProcess::executable()).absoluteFilePath(), program)))
        << unit.toStdString();
    EXPECT_TRUE(unit.contains(QStringLiteral("CAP_NET_BIND_SERVICE")));
    QString log = read_file(calls);
    EXPECT_TRUE(log.contains(QStringLiteral("daemon-reload")));
    EXPECT_TRUE(log.contains(QStringLiteral("enable BVWinService.service"))) << log.toStdString();

    ASSERT_EQ(run({QStringLiteral("--uninstall"), QStringLiteral("/silent")}), 0) << output.toStdString();
    EXPECT_FALSE(QFile::exists(units + QStringLiteral("/BVWinService.service")));
    log = read_file(calls);
    EXPECT_TRUE(log.contains(QStringLiteral("disable BVWinService.service"))) << log.toStdString();
}

} // namespace
