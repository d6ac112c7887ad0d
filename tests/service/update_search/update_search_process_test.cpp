// The pending-update count in the running service: the first search about 21 s after the start
// through the package tool's stand-in, and the start line when the switch is off or the tool is
// missing.

#include "tests/support/qt_print.h"
#include "tests/support/service_process.h"

#include "bv_test_paths.h"
#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString kStandin = QStringLiteral(BVWINS_SOURCE_DIR "/tests/peers/apt_get_standin.sh");

TEST(UpdateSearchProcess, FirstSearchAbout21SecondsAfterTheStart) {
    ServiceProcess svc;
    // Canned tool output with two Inst lines: the bash line is counted and the Defender title is
    // ignored, so the expected count is 1.
    const QString out = svc.programDir() + "apt-out.txt";
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Inst bash [5.2.15-2] (5.2.15-2+b7 Debian:12/stable [amd64])\n"
            "Inst Security Intelligence-Update for Microsoft Defender Antivirus\n");
    f.close();
    svc.setEnv("BVWINS_APT_GET", kStandin);
    svc.setEnv("APT_STANDIN_OUTPUT", out);
    ASSERT_TRUE(svc.start("[wus_check]\naktiv=1\n"));
    ASSERT_TRUE(svc.waitForLog("WUS: Programm [" + kStandin + "]"));
    // The 60 s wait leaves room beyond the delay before the first search.
    ASSERT_TRUE(svc.waitForLog("WUS: => Anzahl:[1]", 60000)) << svc.stderrText().toStdString();
    EXPECT_EQ(svc.stop(), 0);
    const QStringList lines = svc.logLines();
    // Exactly one search start shows that no second search ran before the stop.
    EXPECT_EQ(lines.filter("WUS: Suche start").size(), 1);
    EXPECT_EQ(lines.filter("WUS: => Update:[bash [5.2.15-2]").size(), 1);
    EXPECT_EQ(lines.filter("WUS: => Update (ignoriere):[Security Intelligence-Update").size(), 1);
    EXPECT_EQ(lines.filter("beende WindowsUpdateSearchThread").size(), 1);
    EXPECT_EQ(lines.filter("WindowsUpdateSearch deaktiviert").size(), 0);
}

TEST(UpdateSearchProcess, SwitchOffOrToolMissingOnlyLogsDeactivated) {
    struct Case {
        const char* what;
        const char* konfig;
        QString program;
    };
    // The missing tool is a path that does not exist; the service then logs the search as
    // deactivated, just as with the switch off.
    const Case cases[] = {
        {"switch off", "[wus_check]\naktiv=0\n", kStandin},
        {"tool missing", "[wus_check]\naktiv=1\n", QStringLiteral("/nonexistent/apt-get")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServiceProcess svc;
        svc.setEnv("BVWINS_APT_GET", c.program);
        ASSERT_TRUE(svc.start(QLatin1String(c.konfig)));
        ASSERT_TRUE(svc.waitForLog("WindowsUpdateSearch deaktiviert")) << svc.stderrText().toStdString();
        EXPECT_EQ(svc.stop(), 0);
        const QStringList lines = svc.logLines();
        // No WUS line at all: neither the program line nor any search appears once the search is
        // deactivated.
        EXPECT_EQ(lines.filter("WUS: ").size(), 0);
        EXPECT_EQ(lines.filter("beende WindowsUpdateSearchThread").size(), 0);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
