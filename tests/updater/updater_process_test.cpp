// The updater program against its stand-ins: the update server of tests/peers/update_server.py,
// the systemctl stand-in and a fake alarm program BVWinS in the program directory that records
// its arguments. One hour lasts a few hundred milliseconds (BVWINS_UPDATE_HOUR_MS), so cycles
// follow each other quickly; the server answers the first request with the offers of the test
// and every later one with an empty list.
#include "tests/common/servicecontrol/systemctl_standin.h"
#include "tests/support/deadline.h"
#include "tests/support/notify_socket.h"
#include "tests/support/service_process.h"
#include "tests/updater/update_server_standin.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "bv_test_paths.h"
#include <gtest/gtest.h>

namespace {

// The updater under test, run by the fixture's ServiceProcess or by a bare QProcess.
const QString kUpgrade = QStringLiteral(BVWINS_UPGRADE_EXE);
const QString kUnit = QStringLiteral("BVWinService.service");

// Unlike test_files::write_file, executable sets exactly owner read, write and execute (0700), so
// the fake BVWinS can be run.
bool write_file(const QString& path, const QByteArray& data, bool executable = false) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        return false;
    f.close();
    return !executable || QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner);
}

QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fake alarm program that appends "<tag> <arguments>" to calls.txt beside it.
QByteArray fake_bvwins(const char* tag) {
    // A shell script: fake_bvwins("new") called as "BVWinS /install /silent" appends "new /install
    // /silent" to calls.txt in the script's own directory, whatever the working directory.
    return QByteArray("#!/bin/sh\necho \"") + tag + " $*\" >> \"$(dirname \"$0\")/calls.txt\"\n";
}

// The log texts without their time stamps, from the first "Update-Prüfung" up to the next one.
QStringList first_cycle(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines) {
        // Drops the 13 characters of the time stamp and its space, as in "12:34:56:789 ", the form
        // the Version pattern below checks.
        const QString text = line.mid(13);
        // A second "Update-Prüfung" ends the cycle; lines before the first are skipped, and
        // without any the result is empty.
        if (text == QStringLiteral("Update-Prüfung") && !out.isEmpty())
            break;
        if (!out.isEmpty() || text == QStringLiteral("Update-Prüfung"))
            out << text;
    }
    return out;
}

// True when expected appear in lines in this order (other lines between them).
::testing::AssertionResult in_order(const QStringList& lines, const QStringList& expected) {
    // at moves past each match, so a repeated expectation needs a later line of its own.
    qsizetype at = 0;
    for (const QString& e : expected) {
        while (at < lines.size() && lines[at] != e)
            ++at;
        if (at == lines.size())
            return ::testing::AssertionFailure()
                   << "missing or out of order: " << e.toStdString() << "\nin:\n"
                   << lines.join(u'\n').toStdString();
        ++at;
    }
    return ::testing::AssertionSuccess();
}

class UpdaterProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(systemctl.valid());
        ASSERT_TRUE(server.valid());
        up.setEnv("BVWINS_SYSTEMCTL", systemctl.script());
        up.setEnv("BVWINS_UNIT_DIR", systemctl.unit_dir());
        // One update hour lasts 300 ms, so intervall=1 brings a cycle about every 300 ms.
        up.setEnv("BVWINS_UPDATE_HOUR_MS", "300");
        up.setEnv("NOTIFY_SOCKET", "");
        dir = up.programDir();
        // The installed alarm program that the updater reports and, in an alarm update,
        // uninstalls.
        ASSERT_TRUE(write_file(dir + "BVWinS", fake_bvwins("old"), true));
    }

    QString konfig(bool debug = false) const {
        return QStringLiteral("[update]\naktiv=1\nintervall=1\n[traffic]\nurl=%1\n[debug]\nmodus=%2\n")
            .arg(server.url("/api/custom/"))
            .arg(debug ? 1 : 0);
    }

    void offer(const QString& name, const QByteArray& archive) {
        // A null archive leaves /files untouched, so only the offer is set.
        if (!archive.isNull())
            server.put_file(name, archive);
        // Here files is an object keyed "a", where the other tests send an array of offers.
        server.set_reply(QJsonObject{{"files", QJsonObject{{"a", QJsonObject{{"version", "2.0.0.0"},
                                                                             {"url", server.url("/files/")},
                                                                             {"name", name}}}}}});
    }

    QStringList calls() const {
        // Empty while calls.txt does not exist, since the empty read splits into no parts.
        return QString::fromUtf8(read_file(dir + "calls.txt")).split(u'\n', Qt::SkipEmptyParts);
    }

    TSystemctlStandIn systemctl;
    TUpdateServerStandIn server;
    // The updater writes its daily log under the prefix BVUpdater, which logFiles() looks for.
    ServiceProcess up{kUpgrade, QStringLiteral("BVUpdater")};
    QString dir;
};

// BVWinS comes as the fake "new" script with mode 0755; doc/other.txt is expected to land as
// other.txt in the program directory.
QByteArray new_alarm_archive() {
    return make_zip(QJsonArray{
        QJsonObject{{"name", "BVWinS"}, {"data", QString::fromLatin1(fake_bvwins("new"))}, {"mode", 0755}},
        QJsonObject{{"name", "doc/other.txt"}, {"data", "other"}},
    });
}

} // namespace

TEST(UpdaterInstall, UnitFieldsSystemctlCallsAndSilence) {
    TSystemctlStandIn systemctl;
    ASSERT_TRUE(systemctl.valid());
    QTemporaryDir program;
    // Canonical path, as the ExecStart line expected below contains it.
    const QString dir = QDir(program.path()).canonicalPath();
    auto run = [&](const QStringList& args, QString* out) {
        QProcess p;
        p.start(kUpgrade, args + QStringList{"--program-dir", dir});
        EXPECT_TRUE(p.waitForFinished(test_deadline(30000)));
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };
    QString out;
    EXPECT_EQ(run({"/install", "/silent"}, &out), 0);
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    const QString unit = QString::fromUtf8(read_file(systemctl.unit_dir() + "/BVWinUpgradeService.service"));
    const QStringList lines = unit.split(u'\n');
    EXPECT_TRUE(lines.contains("Description=Updater für Brevant-WinS")) << unit.toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression("^Description=")).size(), 1);
    // ExecStart names the updater's absolute path and the program directory with a trailing slash.
    EXPECT_TRUE(lines.contains(
        QStringLiteral("ExecStart=%1 --program-dir %2/").arg(QFileInfo(kUpgrade).absoluteFilePath(), dir)))
        << unit.toStdString();
    EXPECT_TRUE(lines.contains("Type=notify"));
    // Exactly one reload and one enable, for the updater's own unit.
    EXPECT_EQ(systemctl.calls_of("daemon-reload").size(), 1);
    ASSERT_EQ(systemctl.calls_of("enable").size(), 1);
    EXPECT_TRUE(systemctl.calls_of("enable")[0].endsWith("enable BVWinUpgradeService.service"));

    EXPECT_EQ(run({"--uninstall"}, &out), 0);
    EXPECT_FALSE(out.isEmpty()); // without /silent it says what it did
    ASSERT_EQ(systemctl.calls_of("disable").size(), 1);
    EXPECT_TRUE(systemctl.calls_of("disable")[0].endsWith("disable BVWinUpgradeService.service"));
    EXPECT_FALSE(QFileInfo::exists(systemctl.unit_dir() + "/BVWinUpgradeService.service"));
}

TEST_F(UpdaterProcess, StartLinesAndNoRequestWhileUpdatesAreOff) {
    QTemporaryDir sockets;
    NotifySocket notify(sockets.filePath("notify"));
    ASSERT_TRUE(notify.ok());
    up.setEnv("NOTIFY_SOCKET", sockets.filePath("notify"));
    // [update] aktiv missing. The malformed [debug] level is reported at every reading of the
    // settings, which makes each tick visible in the log.
    ASSERT_TRUE(up.start(QStringLiteral("[update]\nintervall=1\n[debug]\nlevel=x\n[traffic]\nurl=%1\n")
                             .arg(server.url("/api/custom/"))));
    ASSERT_TRUE(up.waitForLog("Update Intervall 1 Stunden"));
    EXPECT_TRUE(notify.receive().startsWith("READY=1"));
    // Six warning lines mean several readings of the settings have passed, none sending a request
    // since aktiv is missing.
    ASSERT_TRUE(up.waitForLogCount("!! ", 6, 30000));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(up.countLog("Update-Prüfung"), 0);
    const QStringList lines = up.logLines();
    EXPECT_TRUE(lines
                    .filter(QRegularExpression(
                        "^\\d\\d:\\d\\d:\\d\\d:\\d{3} Version \\[\\d+\\.\\d+\\.\\d+\\.\\d+\\]$"))
                    .size() == 1)
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(up.countLog("BVWINS_UPDATE_HOUR_MS [300]"), 1);

    // Switched on, the next tick asks.
    up.writeKonfig(konfig());
    ASSERT_TRUE(server.wait_for_requests(1));
    // stop() sends SIGTERM; 0 is a normal exit with code 0, after which STOPPING=1 and the final
    // log line are expected.
    EXPECT_EQ(up.stop(), 0);
    EXPECT_TRUE(notify.receive().startsWith("STOPPING=1"));
    EXPECT_EQ(up.logLines().last().mid(13), "beende Dienst");
    // The start lines also reach standard error, captured in stderr.txt.
    EXPECT_TRUE(up.stderrText().contains("Update Intervall 1 Stunden"));
}

TEST_F(UpdaterProcess, IntervalBelowOneHourRunsNoCycle) {
    // The same konfig with intervall=0: a warning and no cycle.
    ASSERT_TRUE(up.start(konfig().replace("intervall=1", "intervall=0")));
    ASSERT_TRUE(up.waitForLog("!! Update Intervall 0 Stunden"));
    EXPECT_EQ(up.stop(), 0);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdaterProcess, OrdinaryArchiveRequestBodyAndHostileOffers) {
    ASSERT_TRUE(write_file(dir + "libfoo.so", "library"));
    // An executable with a quote in its name, which the request body must escape.
    ASSERT_TRUE(write_file(dir + "We\"ird", "x", true));
    // Neither executable nor a library: it is expected to be left out of the request.
    ASSERT_TRUE(write_file(dir + "notes.txt", "not a program"));
    // A directory entry, a nested file, an executable in a subdirectory, a path leaving the
    // directory and a symbolic link; the last two are expected to be rejected one by one.
    server.put_file("tools.zip",
                    make_zip(QJsonArray{
                        QJsonObject{{"name", "sub/"}},
                        QJsonObject{{"name", "sub/tool.txt"}, {"data", "tool"}},
                        QJsonObject{{"name", "bin/newprog"}, {"data", "#!/bin/sh\n"}, {"mode", 0755}},
                        QJsonObject{{"name", "../../escape.txt"}, {"data", "x"}},
                        QJsonObject{{"name", "link"}, {"symlink", "/etc/passwd"}},
                    }));
    const QString files = server.url("/files/");
    // One proper offer and three that reach outside: a parent path, the directory itself and a
    // file: URL.
    server.set_reply(
        QJsonObject{{"files", QJsonArray{
                                  QJsonObject{{"version", "2.0.0.0"}, {"url", files}, {"name", "tools.zip"}},
                                  QJsonObject{{"version", "1"}, {"url", files}, {"name", "../evil.zip"}},
                                  QJsonObject{{"version", "1"}, {"url", files}, {"name", "."}},
                                  QJsonObject{{"version", "1"}, {"url", "file:///etc/"}, {"name", "passwd"}},
                              }}});
    ASSERT_TRUE(up.start(konfig(true)));
    const QString archive = dir + "temp/tools.zip";
    // "lösche: 0" is the last line expected of the cycle, so the archive has been handled when it
    // appears.
    ASSERT_TRUE(up.waitForLog("lösche: 0", 30000));
    EXPECT_EQ(up.stop(), 0);

    const QList<QJsonObject> requests = server.requests();
    // At least the POST and the archive GET; later cycles add more POSTs.
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests[0]["method"].toString(), "POST");
    EXPECT_EQ(requests[0]["path"].toString(), "/api/custom/");
    const QString body = requests[0]["body"].toString();
    EXPECT_EQ(
        body,
        R"({"action":"update", "files":{"bvwins":"0.0.0.0","we\"ird":"0.0.0.0","libfoo.so":"0.0.0.0"}})");
    QJsonParseError error{};
    QJsonDocument::fromJson(body.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(requests[1]["method"].toString(), "GET");
    EXPECT_EQ(requests[1]["path"].toString(), "/files/tools.zip");
    for (const QJsonObject& r : requests)
        EXPECT_FALSE(r["path"].toString().contains("evil")) << r["path"].toString().toStdString();

    // Entries land in the program directory by file name alone, without sub/ or bin/.
    EXPECT_EQ(read_file(dir + "tool.txt"), "tool");
    EXPECT_TRUE(QFileInfo(dir + "newprog").isExecutable());
    EXPECT_FALSE(QFileInfo::exists(dir + "sub"));
    EXPECT_FALSE(QFileInfo::exists(dir + "link"));
    EXPECT_FALSE(QFileInfo::exists(dir + "../../escape.txt"));
    EXPECT_FALSE(QFileInfo::exists(dir + "../escape.txt"));
    EXPECT_FALSE(QFileInfo::exists(dir + "../evil.zip"));
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_TRUE(calls().isEmpty()); // an ordinary archive leaves the alarm service alone
    EXPECT_TRUE(systemctl.calls().isEmpty());

    const QStringList cycle = first_cycle(up.logLines());
    // The POST body itself is expected in the log, between the file list and the offers.
    EXPECT_TRUE(
        in_order(cycle, {"Update-Prüfung", "name:BVWinS version:0.0.0.0", "name:We\"ird version:0.0.0.0",
                         "name:libfoo.so version:0.0.0.0", body, "file: " + files + "tools.zip [2.0.0.0]",
                         "filedownload:[" + files + "tools.zip =>  " + archive + "]",
                         "UpdateFile.newfilename:tools.zip", "unzip: " + archive, "extrahiere...", "beendet",
                         "lösche: " + archive, "lösche: 0"}));
    // Three rejected offers and two rejected entries, matching the three hostile offers and the
    // escape and link entries.
    EXPECT_EQ(cycle.filter("!! Update-Datei abgelehnt").size(), 3);
    EXPECT_EQ(cycle.filter("!! unzip: Eintrag abgelehnt").size(), 2);
}

TEST_F(UpdaterProcess, AlarmServiceCycle) {
    // The unit is active at first, inactive after a stop and active again after a start, so both
    // the stop and the restart appear to succeed.
    systemctl.set_states(kUnit, {"active"});
    systemctl.set_states_after(kUnit, "stop", {"inactive"});
    systemctl.set_states_after(kUnit, "start", {"active"});
    offer("BVWins.ZIP", new_alarm_archive()); // the name in any case
    ASSERT_TRUE(up.start(konfig()));
    ASSERT_TRUE(up.waitForLog("Dienst läuft. OK.", 30000)) << up.logLines().join(u'\n').toStdString();
    EXPECT_EQ(up.stop(), 0);

    const QString archive = dir + "temp/BVWins.ZIP";
    EXPECT_TRUE(
        in_order(first_cycle(up.logLines()),
                 {"Update-Prüfung", "file: BVWins.ZIP [2.0.0.0]", "BVWins.exe Dienst läuft, stoppe...",
                  "BVWins.exe Dienst gestoppt, deinstalliere...", "unzip: " + archive, "extrahiere...",
                  "beendet", "lösche: " + archive, "installiere", "Dienst starten...", "Dienst läuft. OK."}));
    const QStringList sc = systemctl.calls();
    // indexOf gives -1 when the exact command is missing, which the ASSERT catches for stop; start
    // must come later.
    const qsizetype stop = sc.indexOf("--no-ask-password stop " + kUnit);
    const qsizetype start = sc.indexOf("--no-ask-password start " + kUnit);
    ASSERT_GE(stop, 0) << sc.join(u'\n').toStdString();
    EXPECT_GT(start, stop);
    // The old program uninstalls itself before the new one from the archive installs.
    EXPECT_EQ(calls(), QStringList({"old /uninstall /silent", "new /install /silent"}));
    EXPECT_TRUE(QFileInfo(dir + "BVWinS").isExecutable());
    EXPECT_EQ(read_file(dir + "other.txt"), "other");
    EXPECT_FALSE(QFileInfo::exists(archive));
}

TEST_F(UpdaterProcess, AlarmServiceNotRunningKeepsTheArchive) {
    // A service that is not running is expected to end the alarm update before any systemctl stop
    // or start.
    systemctl.set_states(kUnit, {"inactive"});
    offer("bvwins.zip", new_alarm_archive());
    ASSERT_TRUE(up.start(konfig()));
    ASSERT_TRUE(up.waitForLog("Dienst läuft NICHT", 30000));
    EXPECT_EQ(up.stop(), 0);
    EXPECT_TRUE(QFileInfo::exists(dir + "temp/bvwins.zip"));
    EXPECT_EQ(read_file(dir + "BVWinS"), fake_bvwins("old"));
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_TRUE(systemctl.calls_of("stop").isEmpty());
    EXPECT_TRUE(systemctl.calls_of("start").isEmpty());
}

TEST_F(UpdaterProcess, FailuresBeforeTheStopLeaveTheAlarmServiceRunning) {
    struct Case {
        const char* what;
        int status;             // served instead of the archive when not 0
        QByteArray archive;     // the archive served
        bool refuse_stop;       // systemctl refuses the stop
        const char* final_line; // what the cycle ends with
        bool archive_stays;
    };
    // Each case fails at or before the stop: a status instead of the archive, bytes that only
    // start like an archive, an entry leaving the directory (which here spoils the whole alarm
    // archive), or a refused stop; all must leave BVWinS and systemctl start untouched.
    const Case cases[] = {
        {"404", 404, new_alarm_archive(), false, "nicht geladen, Dienst bleibt unverändert", false},
        {"corrupt archive", 0, "PK\x03\x04 this is no archive", false,
         "unbrauchbar, Dienst bleibt unverändert", false},
        {"hostile entry", 0,
         make_zip(QJsonArray{QJsonObject{{"name", "BVWinS"}, {"data", "x"}, {"mode", 0755}},
                             QJsonObject{{"name", "../outside.txt"}, {"data", "x"}}}),
         false, "unbrauchbar, Dienst bleibt unverändert", false},
        {"service refuses to stop", 0, new_alarm_archive(), true, "!! BVWins.exe Dienst nicht gestoppt",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSystemctlStandIn sc;
        TUpdateServerStandIn srv;
        // NOTIFY_SOCKET is not set here, as the test entry unsets it before any ServiceProcess
        // copies the environment.
        ServiceProcess proc(kUpgrade, QStringLiteral("BVUpdater"));
        ASSERT_TRUE(sc.valid() && srv.valid());
        const QString d = proc.programDir();
        ASSERT_TRUE(write_file(d + "BVWinS", fake_bvwins("old"), true));
        proc.setEnv("BVWINS_SYSTEMCTL", sc.script());
        proc.setEnv("BVWINS_UNIT_DIR", sc.unit_dir());
        proc.setEnv("BVWINS_UPDATE_HOUR_MS", "300");
        sc.set_states(kUnit, {"active"});
        if (c.refuse_stop)
            sc.set_rc("stop", 1);
        srv.put_file("bvwins.zip", c.archive);
        if (c.status)
            srv.set_status("bvwins.zip", c.status);
        srv.set_reply(QJsonObject{
            {"files", QJsonArray{QJsonObject{
                          {"version", "2"}, {"url", srv.url("/files/")}, {"name", "bvwins.zip"}}}}});
        ASSERT_TRUE(proc.start(QStringLiteral("[update]\naktiv=1\nintervall=1\n[traffic]\nurl=%1\n")
                                   .arg(srv.url("/api/custom/"))));
        // fromUtf8 because the final lines hold umlauts in char literals.
        ASSERT_TRUE(proc.waitForLog(QString::fromUtf8(c.final_line), 30000))
            << proc.logLines().join(u'\n').toStdString();
        EXPECT_EQ(proc.stop(), 0);
        const QStringList cycle = first_cycle(proc.logLines());
        // At least one line beginning with two or three exclamation marks and a space.
        EXPECT_TRUE(cycle.filter(QRegularExpression("^!!!? ")).size() >= 1);
        EXPECT_EQ(read_file(d + "BVWinS"), fake_bvwins("old"));
        // other.txt could come only from the alarm archive, so its absence shows nothing was
        // extracted.
        EXPECT_FALSE(QFileInfo::exists(d + "other.txt"));
        EXPECT_FALSE(QFileInfo::exists(d + "../outside.txt"));
        // No calls.txt: the old program was never asked to uninstall.
        EXPECT_FALSE(QFileInfo::exists(d + "calls.txt"));
        EXPECT_TRUE(sc.calls_of("start").isEmpty());
        EXPECT_EQ(sc.calls_of("stop").size(), c.refuse_stop ? 1 : 0);
        // Only a refused stop keeps the downloaded archive.
        EXPECT_EQ(QFileInfo::exists(d + "temp/bvwins.zip"), c.archive_stays);
        EXPECT_EQ(cycle.filter("installiere").size(), 0);
    }
}
