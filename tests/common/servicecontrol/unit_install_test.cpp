// Install and uninstall of the unit file against a temporary unit directory and a stand-in systemctl.
#include "systemctl_standin.h"

#include "common/systemd/unit_file.h"
#include "common/systemd/unit_install.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Collects info and error messages through the two callbacks of TInstallOutput. The lambdas
// capture this, so the Recorder must outlive any output() handed to the code under test.
struct Recorder {
    QStringList info;
    QStringList error;
    TInstallOutput output() {
        return {[this](const QString& t) { info << t; }, [this](const QString& t) { error << t; }};
    }
};

class UnitInstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(standin.valid());
        ASSERT_TRUE(program_dir.isValid());
        unit_spec.service_name = QStringLiteral("BVWinService");
        unit_spec.display_name = QStringLiteral("Brevant-WinS");
        // The space in "Wache 1" makes ExecStart need quoting, which the expected line in the
        // first test spells out.
        unit_spec.program_dir = program_dir.filePath(QStringLiteral("Wache 1"));
        unit_spec.program_path = unit_spec.program_dir + QStringLiteral("/BVWinS");
    }
    QString unit_path() const { return standin.unit_dir() + QStringLiteral("/BVWinService.service"); }
    QString unit_text() const {
        QFile file(unit_path());
        // Returns an empty string when the unit file cannot be opened, so checks on its lines
        // simply fail.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TSystemctlStandIn standin;
    QTemporaryDir program_dir;
    TUnitSpec unit_spec;
    Recorder out;
};

TEST_F(UnitInstallTest, InstallWritesTheUnitThenReloadsAndEnables) {
    // The first argument is taken as the program name, and /install selects installation.
    EXPECT_EQ(handle_install_switches({QStringLiteral("BVWinS"), QStringLiteral("/install")}, unit_spec,
                                      out.output()),
              INSTALL_OK);
    EXPECT_TRUE(out.error.isEmpty()) << out.error.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(out.info.isEmpty());

    const QStringList lines = unit_text().split(QLatin1Char('\n'));
    const QString exec = QStringLiteral("ExecStart=\"%1\" --program-dir \"%2\"")
                             .arg(unit_spec.program_path, unit_spec.program_dir);
    for (const QString& expected :
         {QStringLiteral("Description=Brevant-WinS"), QStringLiteral("Type=notify"), exec,
          QStringLiteral("AmbientCapabilities=CAP_NET_BIND_SERVICE"), QStringLiteral("Restart=always"),
          QStringLiteral("WantedBy=multi-user.target")}) {
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
    }
    // Exactly two calls, in this order: daemon-reload, so systemd reads the new file, then enable.
    EXPECT_EQ(standin.calls(),
              (QStringList{QStringLiteral("daemon-reload"),
                           QStringLiteral("--no-ask-password enable BVWinService.service")}));
}

TEST_F(UnitInstallTest, UnitWithAServiceUserBoundsItsCapabilities) {
    // With a user set, the capability must be both granted as ambient and the only one in the
    // bounding set.
    unit_spec.user = QStringLiteral("bvwins");
    ASSERT_EQ(install_unit(unit_spec, out.output()), INSTALL_OK);
    const QStringList lines = unit_text().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("User=bvwins")));
    EXPECT_TRUE(lines.contains(QStringLiteral("AmbientCapabilities=CAP_NET_BIND_SERVICE")));
    EXPECT_TRUE(lines.contains(QStringLiteral("CapabilityBoundingSet=CAP_NET_BIND_SERVICE")));
}

TEST_F(UnitInstallTest, UninstallDisablesRemovesAndReloads) {
    ASSERT_EQ(install_unit(unit_spec, out.output()), INSTALL_OK);
    ASSERT_TRUE(QFile::exists(unit_path()));
    // The double-dash form and --silent are accepted too, and this call passes no output argument
    // at all.
    EXPECT_EQ(handle_install_switches({QStringLiteral("--uninstall"), QStringLiteral("--silent")}, unit_spec),
              INSTALL_OK);
    EXPECT_FALSE(QFile::exists(unit_path()));
    // mid(2) skips the daemon-reload and enable of the install above. Uninstall disables before it
    // removes the file and reloads after.
    EXPECT_EQ(standin.calls().mid(2),
              (QStringList{QStringLiteral("--no-ask-password disable BVWinService.service"),
                           QStringLiteral("daemon-reload")}));
}

TEST_F(UnitInstallTest, UninstallFindsTheUnitFileWithoutRegardToCase) {
    // Only a lowercase file exists, so uninstall must find it despite the case of service_name and
    // pass its real name to disable.
    QFile other(standin.unit_dir() + QStringLiteral("/bvwinservice.service"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    EXPECT_EQ(uninstall_unit(unit_spec, out.output()), INSTALL_OK);
    EXPECT_FALSE(other.exists());
    EXPECT_EQ(standin.calls_of(QStringLiteral("disable")),
              QStringList{QStringLiteral("--no-ask-password disable bvwinservice.service")});
}

TEST_F(UnitInstallTest, UninstallOfAServiceThatIsNotInstalledDoesNothing) {
    EXPECT_EQ(uninstall_unit(unit_spec, out.output()), INSTALL_OK);
    // Without a unit file, uninstall returns INSTALL_OK without calling systemctl at all.
    EXPECT_TRUE(standin.calls().isEmpty());
}

TEST_F(UnitInstallTest, SwitchesDecideWhetherToRunAndWhatToSay) {
    // With no install switch the result is -1, telling the caller to run as usual, and other
    // switches such as --program-dir are left alone.
    EXPECT_EQ(handle_install_switches(
                  {QStringLiteral("BVWinS"), QStringLiteral("--program-dir"), QStringLiteral("x")}, unit_spec,
                  out.output()),
              -1);
    // Both switches together are a usage error, reported through error, with no systemctl call.
    EXPECT_EQ(handle_install_switches({QStringLiteral("/install"), QStringLiteral("/uninstall")}, unit_spec,
                                      out.output()),
              INSTALL_USAGE);
    EXPECT_FALSE(out.error.isEmpty());
    EXPECT_TRUE(standin.calls().isEmpty());

    Recorder quiet;
    // Switches match without regard to case, and /Silent suppresses every message, info and error
    // alike.
    EXPECT_EQ(handle_install_switches({QStringLiteral("/INSTALL"), QStringLiteral("/Silent")}, unit_spec,
                                      quiet.output()),
              INSTALL_OK);
    EXPECT_TRUE(QFile::exists(unit_path()));
    EXPECT_TRUE(quiet.info.isEmpty());
    EXPECT_TRUE(quiet.error.isEmpty());
}

TEST_F(UnitInstallTest, FailuresGiveTheirExitCodes) {
    struct Case {
        const char* name;
        std::function<void(TSystemctlStandIn&, TUnitSpec&)> arrange;
        int expected;
        bool unit_written;
    };
    // Each case expects exactly one error message. unit_written is true only for refusals by
    // systemctl, since the file is written before daemon-reload runs.
    const Case cases[] = {
        {"no systemctl",
         [](TSystemctlStandIn&, TUnitSpec&) {
             qputenv("BVWINS_SYSTEMCTL", "/nonexistent/bvwins-test/systemctl");
         },
         INSTALL_UNAVAILABLE, false},
        {"no unit directory",
         [](TSystemctlStandIn& s, TUnitSpec&) {
             qputenv("BVWINS_UNIT_DIR", (s.unit_dir() + "/missing").toLocal8Bit());
         },
         INSTALL_UNAVAILABLE, false},
        {"daemon-reload refused",
         [](TSystemctlStandIn& s, TUnitSpec&) { s.set_rc(QStringLiteral("daemon-reload"), 1); },
         INSTALL_SOFTWARE, true},
        {"enable refused", [](TSystemctlStandIn& s, TUnitSpec&) { s.set_rc(QStringLiteral("enable"), 1); },
         INSTALL_SOFTWARE, true},
        {"relative program path",
         [](TSystemctlStandIn&, TUnitSpec& sp) { sp.program_path = QStringLiteral("BVWinS"); }, INSTALL_USAGE,
         false},
        {"line break in a path",
         [](TSystemctlStandIn&, TUnitSpec& sp) {
             // A newline in a path would give the unit file a line of its own, so install must
             // refuse it before writing anything.
             sp.program_dir += QStringLiteral("\nExecStartPre=/bin/evil");
         },
         INSTALL_USAGE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSystemctlStandIn local;
        ASSERT_TRUE(local.valid());
        TUnitSpec sp = unit_spec;
        c.arrange(local, sp);
        Recorder rec;
        EXPECT_EQ(install_unit(sp, rec.output()), c.expected);
        EXPECT_EQ(rec.error.size(), 1);
        EXPECT_EQ(QFile::exists(local.unit_dir() + QStringLiteral("/BVWinService.service")), c.unit_written);
    }
}

TEST_F(UnitInstallTest, UnwritableUnitDirectoryAsksForRoot) {
    // Root is not held back by directory permissions, so the failure cannot be produced there.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write anywhere";
    }
    // With read and execute only, the directory can be listed but the unit file cannot be created.
    ASSERT_TRUE(QFile::setPermissions(standin.unit_dir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_EQ(install_unit(unit_spec, out.output()), INSTALL_NOPERM);
    ASSERT_EQ(out.error.size(), 1);
    EXPECT_TRUE(out.error.first().contains(QStringLiteral("root")));
    // The owner's write permission is restored before the remaining check.
    QFile::setPermissions(standin.unit_dir(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Install stops at the failed write, before any systemctl call.
    EXPECT_TRUE(standin.calls().isEmpty());
}

TEST(UnitFileTest, ExecStartWordsAreQuotedAsSystemdReadsThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/bvwins/BVWinS", "/opt/bvwins/BVWinS"},
        {"/opt/Wache 1/BVWinS", "\"/opt/Wache 1/BVWinS\""},
        {"/opt/100%/x", "/opt/100%%/x"},
        {"/opt/$HOME", "/opt/$$HOME"},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"", "\"\""},
    };
    for (const auto& [word, quoted] : cases) {
        EXPECT_EQ(bv::systemd::exec_quote(QString::fromUtf8(word)).toStdString(), quoted);
    }
}

} // namespace
