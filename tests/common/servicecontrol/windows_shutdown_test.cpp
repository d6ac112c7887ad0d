// Restart of the computer through a stand-in systemctl: the real system is never asked.
#include "systemctl_standin.h"

#include "common/systemd/windows_shutdown.h"

#include <gtest/gtest.h>

namespace {

// This is the message the log callback receives for each failed shutdown in these tests.
const QString kFailure = QStringLiteral("Fehler beim Windows-Shutdown aufgetreten.");

TEST(WindowsShutDownTest, AsksSystemdToRebootAndReportsRefusals) {
    // rc is written for reboot or poweroff, whichever the case's reboot flag selects.
    struct Case {
        const char* name;
        QString computer;
        bool reboot;
        int rc; // exit code of the stand-in for the verb
        bool expected;
        const char* expected_call; // nullptr: systemctl must not be called
    };
    const Case cases[] = {
        {"forced reboot", QString(), true, 0, true, "--no-ask-password -i reboot"},
        {"power off", QStringLiteral("localhost"), false, 0, true, "--no-ask-password -i poweroff"},
        {"refused (no privilege)", QString(), true, 1, false, "--no-ask-password -i reboot"},
        {"another computer", QStringLiteral("leitstelle-pc"), true, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSystemctlStandIn standin;
        ASSERT_TRUE(standin.valid());
        const QString verb = c.reboot ? QStringLiteral("reboot") : QStringLiteral("poweroff");
        if (c.rc != 0) {
            standin.set_rc(verb, c.rc);
        }
        QStringList log;
        EXPECT_EQ(
            WindowsShutDown(c.computer, QString(), 0, true, c.reboot, [&log](const QString& l) { log << l; }),
            c.expected);
        // The log gets kFailure once on failure and nothing on success.
        EXPECT_EQ(log, c.expected ? QStringList{} : QStringList{kFailure});
        if (c.expected_call) {
            EXPECT_EQ(standin.calls(), QStringList{QString::fromLatin1(c.expected_call)});
        } else {
            EXPECT_TRUE(standin.calls().isEmpty());
        }
    }
}

TEST(WindowsShutDownTest, MessageGoesToSystemdOnOneLine) {
    TSystemctlStandIn standin;
    ASSERT_TRUE(standin.valid());
    // The newline in the message becomes a space, so the call stays on one line in calls.log. With
    // the fourth argument false, no -i is passed.
    EXPECT_TRUE(WindowsShutDown(QString(), QStringLiteral("Decoder\nausgefallen"), 0, false, true, {}));
    EXPECT_EQ(standin.calls(),
              QStringList{QStringLiteral("--no-ask-password --message=Decoder ausgefallen reboot")});
}

TEST(WindowsShutDownTest, MissingSystemctlIsAFailure) {
    qputenv("BVWINS_SYSTEMCTL", "/nonexistent/bvwins-test/systemctl");
    QStringList log;
    EXPECT_FALSE(
        WindowsShutDown(QString(), QString(), 0, true, true, [&log](const QString& l) { log << l; }));
    EXPECT_EQ(log, QStringList{kFailure});
}

} // namespace
