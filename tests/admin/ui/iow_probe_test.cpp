// The IO-Warrior probe of the real program at start ([iow] show set), on simulated devices: what
// it writes to the administration log. The program runs on a program directory of its own and is
// stopped by its PID.
#include "tests/support/deadline.h"
#include "tests/support/test_files.h"
#include "tests/support/wait_until.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "bv_test_paths.h"
#include <gtest/gtest.h>

namespace {

using test_files::read_file;
using test_files::write_file;

// Starts the administration executable on a temporary directory of its own, and stops it again
// when it goes out of scope.
class ProbeRun {
public:
    // `devices`: the serial numbers of the simulated devices; no simulation folder at all when
    // `folder` is false.
    ProbeRun(const QStringList& devices, bool folder) {
        const QString program = dir_.filePath(QStringLiteral("program"));
        QDir().mkpath(program);
        // The configuration switches the probe on at start.
        write_file(program + QStringLiteral("/konfig.ini"), "[iow]\r\nshow=1\r\n");
        const QString sim = dir_.filePath(QStringLiteral("iow"));
        // Without the folder, the simulation has no directory to read from.
        if (folder)
            QDir().mkpath(sim);
        // Each device gets a folder dev0, dev1 and so on in list order, holding its product and
        // serial files.
        for (int i = 0; i < devices.size(); ++i) {
            const QString device = sim + QStringLiteral("/dev%1").arg(i);
            QDir().mkpath(device);
            write_file(device + QStringLiteral("/product"), "1500\n");
            write_file(device + QStringLiteral("/serial"), devices[i].toLatin1() + "\n");
        }
        log_ = program + QStringLiteral("/log/admin-") +
               QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
        // The offscreen platform needs no display. HOME and XDG_RUNTIME_DIR are pointed into the
        // temporary directory so the program touches no real user directories.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("BVWINS_IOW_SIM_DIR"), sim);
        env.insert(QStringLiteral("HOME"), dir_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        // An inherited value is removed so only --program-dir picks the directory.
        env.remove(QStringLiteral("BVWINS_PROGRAM_DIR"));
        admin_.setProcessEnvironment(env);
        // The program's error output reaches the test output, while standard output is discarded.
        admin_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        admin_.setStandardOutputFile(QProcess::nullDevice());
        admin_.start(QStringLiteral(BVWINS_ADMIN_EXE), {QStringLiteral("--program-dir"), program});
    }
    ~ProbeRun() { stop(); }

    bool started() { return admin_.waitForStarted(test_deadline(10000)); }

    // The probe's lines of the administration log, without their time.
    QStringList probe_lines() const {
        QStringList lines;
        // Matches the three kinds of probe lines: the load result, a serial number and the count.
        static const QRegularExpression probe(QStringLiteral("LoadIowKitAPI|SN\\(|Anzahl"));
        for (const QString& line : QString::fromUtf8(read_file(log_)).split(QLatin1Char('\n')))
            if (probe.match(line).hasMatch())
                lines << line.section(QLatin1Char(' '), 1).trimmed();
        return lines;
    }

    bool wait_for_line(const QString& start) const {
        // The log is read again on each poll, for up to 60 seconds.
        return wait_until(
            [&] {
                for (const QString& line : probe_lines())
                    if (line.startsWith(start))
                        return true;
                return false;
            },
            60000);
    }

    // Ends the program by its PID.
    void stop() {
        // Calling stop again, as the destructor does after an explicit stop, does nothing.
        if (admin_.state() == QProcess::NotRunning)
            return;
        admin_.terminate();
        // If the program does not end within 10 seconds of terminate, it is killed.
        if (!admin_.waitForFinished(test_deadline(10000))) {
            admin_.kill();
            admin_.waitForFinished(test_deadline(10000));
        }
    }

private:
    QTemporaryDir dir_;
    QString log_;
    QProcess admin_;
};

} // namespace

TEST(IowProbe, ThreeDevicesAreLoggedInTheDriversOrder) {
    ProbeRun run({QStringLiteral("0000AAA1"), QStringLiteral("0000BBB2"), QStringLiteral("0000CCC3")}, true);
    ASSERT_TRUE(run.started());
    // SN(3) is the last line the probe writes for three devices, so the log is complete once it
    // appears.
    ASSERT_TRUE(run.wait_for_line(QStringLiteral("SN(3) "))) << run.probe_lines().join('\n').toStdString();
    run.stop();
    const QStringList lines = run.probe_lines();
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("LoadIowKitAPI erfolgreich Version [")))
        << lines[0].toStdString();
    // The count is logged after the first serial number, not before all of them.
    EXPECT_EQ(lines.mid(1),
              QStringList({"SN(1) [0000AAA1]", "Anzahl [3]", "SN(2) [0000BBB2]", "SN(3) [0000CCC3]"}));
}

TEST(IowProbe, NoDeviceLogsOnlyTheVersionAndAMissingLayerTheFailure) {
    {
        ProbeRun run({}, true);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.wait_for_line(QStringLiteral("LoadIowKitAPI erfolgreich Version [")));
        run.stop();
        // With no device, only the load line is written.
        EXPECT_EQ(run.probe_lines().size(), 1) << run.probe_lines().join('\n').toStdString();
    }
    ProbeRun run({}, false);
    ASSERT_TRUE(run.started());
    // Without the simulation folder, loading fails and only the error line is written.
    ASSERT_TRUE(run.wait_for_line(QStringLiteral("!!! LoadIowKitAPI Fehler")));
    run.stop();
    EXPECT_EQ(run.probe_lines(), QStringList({"!!! LoadIowKitAPI Fehler"}));
}
