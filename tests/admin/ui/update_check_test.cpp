// Version list, update checks, downloads and installs against the update server stand-in and a
// stand-in systemctl, on a temporary program directory.
#include "admin/ui/updates/update_check.h"

#include "admin/db/dm1.h"
#include "admin/db/tree_data.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/net/net_http_client.h"
#include "admin/ui/settings/admin_settings.h"
#include "common/adminlog/writelogdir.h"
#include "tests/common/alarmapi/alarm_api_standin.h"
#include "tests/common/servicecontrol/systemctl_standin.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_admin_context.h"
#include "tests/support/zip_maker.h"
#include "tests/updater/update_server_standin.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Creates or truncates the file, writes data and adds owner-execute permission, so the check sees
// it as a program in the directory; the ASSERT_TRUE only leaves this helper on a failed open, not
// the test that called it.
void write_program(const QString& path, const QByteArray& data = "x") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// Reads the whole file as UTF-8, or returns an empty string when it cannot be opened, so a missing
// log and an empty log compare alike.
QString read_text(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Builds one entry of a reply's "files" array. The hash defaults to empty; the tests below show
// that a hash that is not a hex digest is used as the path fetched in place of name.
QJsonObject offer(const QString& filename, const QString& version, const QString& url, const QString& name,
                  const QString& hash = {}) {
    return QJsonObject{
        {"filename", filename}, {"version", version}, {"url", url}, {"name", name}, {"hash", hash}};
}

// Each test gets a fresh context with its own program directory, an update server, a systemctl
// object, the tree and label the check fills, and hooks that record box and question texts instead
// of showing dialogs.
class UpdateCheckTest : public ::testing::Test {
protected:
    // The settings must be attached before program_dir is read. The traffic URL points at the
    // server's custom API path, where the check posts its request. The question hook answers with
    // answer_yes, so a test sets that before clicking. The label starts as "-" so that a check
    // which clears it is visible.
    void SetUp() override {
        ASSERT_TRUE(context.valid());
        ASSERT_TRUE(server.valid());
        ASSERT_TRUE(standin.valid());
        settings.traffic.url = server.url(QStringLiteral("/api/custom/?"));
        context.set_settings(&settings);
        dir = context.program_dir();
        set_message_box_hook([this](TBoxKind, const QString&, const QString& text) { boxes << text; });
        set_question_hook([this](TBoxKind, const QString&, const QString& text) {
            questions << text;
            return answer_yes;
        });
        statbar.setText(QStringLiteral("-"));
    }
    // Both hooks capture this, so they are reset here before the fixture is destroyed.
    void TearDown() override {
        set_message_box_hook({});
        set_question_hook({});
    }
    // The admin log is one file per day, named "admin-" plus the ISO date plus ".log" inside
    // admin_log_dir.
    QString log() const {
        return read_text(admin_log_dir() + QStringLiteral("admin-") +
                         QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".log"));
    }
    // The POST bodies the server received, in order.
    QList<QJsonObject> posts() const {
        // A body that does not parse as a JSON object becomes an empty object here, so the list
        // length still counts every POST.
        QList<QJsonObject> bodies;
        for (const QJsonObject& r : server.requests())
            if (r.value("method").toString() == QLatin1String("POST"))
                bodies << QJsonDocument::fromJson(r.value("body").toString().toUtf8()).object();
        return bodies;
    }
    // The GET paths are the archive downloads, so their order and count show what was fetched.
    QStringList gets() const {
        QStringList paths;
        for (const QJsonObject& r : server.requests())
            if (r.value("method").toString() == QLatin1String("GET"))
                paths << r.value("path").toString();
        return paths;
    }
    // Adapts the fixture's HTTP client to the TApiPost the check takes, passing ok, body, error
    // and status through unchanged. The lambda captures this, so it must not outlive the fixture.
    TApiPost post() {
        return [this](const QString& url, const QByteArray& body) {
            const TNetHTTPClient::TResult r = http.post_json(url, body);
            return TApiPostResult{r.ok, r.body, r.error, r.status};
        };
    }

    FakeAdminContext context;
    TAdminSettings settings;
    TUpdateServerStandIn server;
    TSystemctlStandIn standin;
    // Declared after settings, so settings.proxy already exists when it is bound here. Each client
    // log line goes through writelogdir into the same file that log() reads.
    TNetHTTPClient http{settings.proxy, [](const QString& line) { writelogdir(line); }};
    QTreeWidget lv_update;
    QLabel statbar;
    QString dir;
    QStringList boxes;
    QStringList questions;
    // Defaults to No, so a question nobody planned for never installs anything.
    bool answer_yes = false;
};

} // namespace

// Three local files and three offers: BVWINS matches BVWinS despite the different case,
// libiowkit.so matches, and "other" has no local file, so the count is 2.
TEST_F(UpdateCheckTest, BackgroundCheckAsksForEveryLocalProgramAndLibraryAndCountsTheOffers) {
    write_program(dir + "BVWinS");
    write_program(dir + "BVWinsAdmin");
    write_program(dir + "libiowkit.so", "so");
    server.set_reply(
        QJsonObject{{"files", QJsonArray{offer("BVWINS", "9.9.9.9", server.url("/files/"), "bvwins.zip"),
                                         offer("libiowkit.so", "2.0.0.0", server.url("/files/"), "lib.zip"),
                                         offer("other", "1.0.0.0", server.url("/files/"), "other.zip")}}});
    TUpdateCheck check(context, post(), &lv_update, &statbar);
    // The first argument of update_check_finished is the number of usable offers.
    QSignalSpy done(&check, &TUpdateCheck::update_check_finished);
    check.update_check();
    ASSERT_TRUE(done.wait(test_deadline(30000)));
    EXPECT_EQ(done.takeFirst().at(0).toInt(), 2);
    EXPECT_EQ(statbar.text(), QStringLiteral(" Updates verfügbar (2)"));

    const QList<QJsonObject> bodies = posts();
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies[0].value("action").toString(), QStringLiteral("update"));
    // The background request carries no apikey field.
    EXPECT_FALSE(bodies[0].contains("apikey"));
    QStringList names;
    for (const QJsonValue& f : bodies[0].value("files").toArray()) {
        names << f.toObject().value("filename").toString();
        EXPECT_EQ(f.toObject().value("channel").toInt(-1), 0);
        EXPECT_EQ(f.toObject().value("version").toString(), QStringLiteral("0.0.0.0"));
    }
    // Names are sent in lower case and in this order.
    EXPECT_EQ(names, (QStringList{"bvwins", "bvwinsadmin", "libiowkit.so"}));
    EXPECT_TRUE(log().contains(QStringLiteral("Update: upd_filename: [BVWINS]")));

    // No offers: the panel is emptied.
    check.update_check();
    ASSERT_TRUE(done.wait(test_deadline(30000)));
    EXPECT_EQ(statbar.text(), QString());
}

TEST_F(UpdateCheckTest, BackgroundCheckGoesOverHttpsWithTheTestsCertificateAuthority) {
    // A certificate and key are made in a temporary directory and given to a second server that
    // serves HTTPS.
    QTemporaryDir certs;
    QString cert, key;
    ASSERT_TRUE(make_test_certificate(certs.path(), cert, key));
    TUpdateServerStandIn tls(cert, key);
    ASSERT_TRUE(tls.valid());
    settings.traffic.url = tls.url(QStringLiteral("/api/custom/?"));
    ASSERT_TRUE(settings.traffic.url.startsWith("https://"));
    write_program(dir + "BVWinS");
    tls.set_reply(
        QJsonObject{{"files", QJsonArray{offer("BVWinS", "9.9.9.9", tls.url("/files/"), "bvwins.zip")}}});
    // BVWINS_CA_FILE makes the check trust this test's certificate.
    qputenv("BVWINS_CA_FILE", cert.toUtf8());
    TUpdateCheck check(context, post(), &lv_update, &statbar);
    QSignalSpy done(&check, &TUpdateCheck::update_check_finished);
    check.update_check();
    // The result is kept so the variable is unset before the ASSERT, which would otherwise return
    // and leave it set for later tests.
    const bool finished = done.wait(test_deadline(30000));
    qunsetenv("BVWINS_CA_FILE");
    ASSERT_TRUE(finished);
    EXPECT_EQ(done.takeFirst().at(0).toInt(), 1);
    // Exactly one request reached the TLS server, so nothing was retried.
    ASSERT_EQ(tls.requests().size(), 1);
    EXPECT_EQ(statbar.text(), QStringLiteral(" Updates verfügbar (1)"));
    // "->SSL" in the log marks the request as going over TLS.
    EXPECT_TRUE(log().contains(QStringLiteral("Update: ->SSL")));
}

// The start's check: a JSON reply that is not an object is the server's answer, asked once; a
// plain-http address is not logged as TLS.
TEST_F(UpdateCheckTest, BackgroundCheckAsksOnceWhenTheReplyIsJsonButNoObject) {
    write_program(dir + "BVWinS");
    // "[1,2]" is valid JSON but an array, so parsing fails, the count is 0 and no "Versuch:2/"
    // retry line appears.
    server.set_reply_text("[1,2]");
    TUpdateCheck check(context, post(), &lv_update, &statbar);
    QSignalSpy done(&check, &TUpdateCheck::update_check_finished);
    check.update_check();
    // The longer deadline leaves room for a retry if one were made, so its absence is really
    // checked.
    ASSERT_TRUE(done.wait(test_deadline(60000)));
    EXPECT_EQ(done.takeFirst().at(0).toInt(), 0);
    EXPECT_EQ(posts().size(), 1);
    const QString text = log();
    EXPECT_TRUE(text.contains(QStringLiteral("Update: !!! Error parse_json:[")));
    EXPECT_FALSE(text.contains(QStringLiteral("Versuch:2/")));
    EXPECT_FALSE(text.contains(QStringLiteral("->SSL")));
}

// A reply broken off in mid-transfer, an error status without a body and no reply at all fail the
// manual check, even when the reply would have offered an update; only the last is "kein Ergebnis".
TEST_F(UpdateCheckTest, ManualCheckThatGetsNoWholeReplySaysTheCheckFailed) {
    write_program(dir + "BVWinS");
    const QJsonObject offered{
        {"files", QJsonArray{offer("BVWinS", "9.9.9.9", server.url("/files/"), "bvwins.zip")}}};
    // Three ways to get no whole reply: a cut transfer, a 503 with no body, and a port where
    // nothing listens.
    enum class TFault { Cut, StatusWithoutBody, NoServer };
    struct TCase {
        const char* title;
        TFault fault;
        const char* logged;
        bool no_result;
    };
    // The cut case expects 491 bytes remaining, the same number given to cut_next_reply. Only the
    // no-server case sets no_result.
    const TCase cases[] = {
        {"cut off", TFault::Cut, "!!! NetHTTP Exception: [transfer closed with 491 bytes remaining to read]",
         false},
        {"status without body", TFault::StatusWithoutBody, "!!! NetHTTP Error: [HTTP/1.1 503]", false},
        {"no server", TFault::NoServer, "!!! NetHTTP Exception: [", true},
    };
    TUpdateCheck check(context, post(), &lv_update, &statbar);
    // The versions are read first, so the manual click has the local programs to ask about.
    check.read_versions();
    // The clicked button is passed in; it is expected to be enabled again after every case.
    QPushButton button;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.title);
        boxes.clear();
        // Deleting today's log before each case lets the log checks see only that case's lines.
        QFile::remove(admin_log_dir() + QStringLiteral("admin-") +
                      QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(".log"));
        if (c.fault == TFault::Cut) {
            server.set_reply(offered);
            server.cut_next_reply(491);
        } else if (c.fault == TFault::StatusWithoutBody) {
            server.set_reply_status(503);
        } else {
            // Listening on a free localhost port and closing it leaves a URL whose port has
            // nothing behind it. This repoints the traffic URL away from the server, so this case
            // must stay last.
            QTcpServer closed;
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
            settings.traffic.url =
                QStringLiteral("http://127.0.0.1:%1/api/custom/?").arg(closed.serverPort());
            closed.close();
        }
        check.btn_update_checkClick(&button);
        // Every fault gives the same single box and asks no question.
        EXPECT_EQ(boxes, QStringList{"Bei der Überprüfung ist ein Fehler aufgetreten!"});
        EXPECT_TRUE(questions.isEmpty());
        const QString text = log();
        EXPECT_TRUE(text.contains(QLatin1String(c.logged))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("!!! request_updatefiles Fehler:[")));
        EXPECT_EQ(text.contains(QStringLiteral("!! NetHTTP, kein Ergebnis")), c.no_result)
            << text.toStdString();
        EXPECT_TRUE(button.isEnabled());
    }
}

// A download that fails after "Ja": nothing of it is installed, and the operator is told so, by a
// box and by the count of updates still on offer.
TEST_F(UpdateCheckTest, FailedDownloadAfterYesIsReported) {
    // BVWinS holds "old", so the log and file checks can tell whether it was replaced.
    write_program(dir + "BVWinS", "old");
    write_program(dir + "libiowkit.so", "so");
    server.put_file("lib.zip", make_zip(QJsonArray{QJsonObject{{"name", "libiowkit.so"}, {"data", "lib2"}}}));
    // tools.zip answers 404 while lib.zip is served, so only the library can be installed.
    server.set_status("tools.zip", 404);
    server.set_reply(QJsonObject{
        {"files", QJsonArray{offer("BVWinS", "2.0.0.0", server.url("/files/"), "tools.zip"),
                             offer("libiowkit.so", "2.0.0.0", server.url("/files/"), "lib.zip")}}});
    TUpdateCheck check(context, post(), &lv_update, &statbar);
    check.read_versions();
    QPushButton button;
    answer_yes = true;
    check.btn_update_checkClick(&button);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Nicht alle Updates konnten geladen werden!\n\r"
                                                "Nicht installiert: tools.zip")});
    // The count shows the one offer that was not installed.
    EXPECT_EQ(statbar.text(), QStringLiteral(" Updates verfügbar (1)"));
    EXPECT_EQ(read_text(dir + "BVWinS"), QStringLiteral("old"));
    EXPECT_EQ(read_text(dir + "libiowkit.so"), QStringLiteral("lib2"));

    // All fetched: no box, the panel emptied.
    boxes.clear();
    // A new archive name is served, so this second round fetches cleanly and BVWinS becomes "new".
    server.put_file("tools2.zip", make_zip(QJsonArray{QJsonObject{{"name", "BVWinS"}, {"data", "new"}}}));
    server.set_reply(
        QJsonObject{{"files", QJsonArray{offer("BVWinS", "2.0.0.0", server.url("/files/"), "tools2.zip")}}});
    check.btn_update_checkClick(&button);
    // One more question was asked; the answer is still Yes.
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(boxes, QStringList());
    EXPECT_EQ(statbar.text(), QString());
    EXPECT_EQ(read_text(dir + "BVWinS"), QStringLiteral("new"));
}

TEST_F(UpdateCheckTest, VersionListReadsTheProgramDirectory) {
    write_program(dir + "BVmonitord");
    write_program(dir + "BVUpdater");
    TUpdateCheck check(context, post(), &lv_update, &statbar);
    check.read_versions();
    QStringList rows;
    for (int i = 0; i < lv_update.topLevelItemCount(); ++i)
        rows << lv_update.topLevelItem(i)->text(0) + " " + lv_update.topLevelItem(i)->text(1);
    EXPECT_EQ(rows, (QStringList{"BVWinS 0.0.0.0", "BVWinsAdmin 0.0.0.0", "BVUpgrade 0.0.0.0",
                                 "BVUpdater 0.0.0.0", "BVmonitord 0.0.0.0"}));
    // bvmonitord_available is set because BVmonitord exists in the directory.
    EXPECT_TRUE(check.bvmonitord_available);
}

TEST_F(UpdateCheckTest, ManualCheckInstallsOnYesOnlyEachArchiveOnceInReverseOrder) {
    write_program(dir + "BVWinS", "old");
    write_program(dir + "BVWinsAdmin");
    write_program(dir + "libiowkit.so", "so");
    // Mode 0755 is stored with the entry, so the installed file keeps execute permission.
    server.put_file("tools.zip",
                    make_zip(QJsonArray{QJsonObject{{"name", "BVWinS"}, {"data", "new"}, {"mode", 0755}}}));
    // The library's archive is served under "abc-123", the hash of its offer, not under lib.zip.
    server.put_file("abc-123", make_zip(QJsonArray{QJsonObject{{"name", "libiowkit.so"}, {"data", "lib2"}}}));
    const QJsonObject reply{
        {"files", QJsonArray{offer("BVWinS", "2.0.0.0", server.url("/files/"), "tools.zip"),
                             offer("libiowkit.so", "2.0.0.0", server.url("/files/"), "lib.zip", "abc-123"),
                             offer("nothing-here", "1.0.0.0", server.url("/files/"), "nothing.zip")}}};
    TUpdateCheck check(context, post(), &lv_update, &statbar);
    check.read_versions();
    QPushButton button;

    // Nothing offered.
    check.btn_update_checkClick(&button);
    EXPECT_EQ(boxes, QStringList{"Sie nutzen bereits die aktuelle Version!"});
    EXPECT_TRUE(button.isEnabled());

    // Offers answered No twice, then Yes.
    for (int round = 0; round < 3; ++round) {
        // Only the third round answers Yes; the two earlier rounds download nothing.
        answer_yes = round == 2;
        server.set_reply(reply);
        check.btn_update_checkClick(&button);
    }
    ASSERT_EQ(questions.size(), 3);
    EXPECT_EQ(questions[0],
              QStringLiteral("Es stehen Updates zur Verfügung!\n\rMöchten Sie diese nun installieren?"));
    // Fetched once each: url + name without a hash, url + hash with one, saved under the name.
    EXPECT_EQ(gets(), (QStringList{"/files/tools.zip", "/files/abc-123"}));
    EXPECT_EQ(read_text(dir + "BVWinS"), QStringLiteral("new"));
    EXPECT_EQ(read_text(dir + "libiowkit.so"), QStringLiteral("lib2"));
    EXPECT_FALSE(QFile::exists(dir + "temp/tools.zip"));
    const QString text = log();
    // Comparing log positions shows lib.zip was unpacked before tools.zip, the reverse of their
    // order in the reply.
    const qsizetype lib_unpacked = text.indexOf(QStringLiteral("entpacke:[%1temp/lib.zip]").arg(dir));
    const qsizetype tools_unpacked = text.indexOf(QStringLiteral("entpacke:[%1temp/tools.zip]").arg(dir));
    ASSERT_GE(lib_unpacked, 0);
    ASSERT_GE(tools_unpacked, 0);
    EXPECT_LT(lib_unpacked, tools_unpacked);
    // The offer for a file that is not here is read (and logged as read), never fetched or installed.
    QStringList about_nothing;
    // Collects every log line about nothing.zip other than the one that reads the offer, so a
    // fetch or install of it would show up.
    for (const QString& line : text.split('\n'))
        if (line.contains(QStringLiteral("nothing.zip")) &&
            !line.contains(QStringLiteral("upd_name: [nothing.zip]")))
            about_nothing << line;
    EXPECT_TRUE(text.contains(QStringLiteral("upd_name: [nothing.zip]")));
    EXPECT_EQ(about_nothing, QStringList());
    // The request reported the missing updater.
    EXPECT_TRUE(posts().last().value("files").toArray().contains(
        QJsonObject{{"channel", 0}, {"filename", "bvupdater"}, {"version", "0.0.0.0"}}));
}

TEST_F(UpdateCheckTest, ServiceArchivesAreInstalledAroundTheServiceOnlyWhenThisRunFetchedThemWhole) {
    struct TArchive {
        const char* name;
        const char* service;
        const char* program;
    };
    // Each archive belongs to a systemd unit and the program it replaces.
    const TArchive archives[] = {
        {"bvwins.zip", "BVWinService", "BVWinS"},
        {"bvmonitord.zip", "BVMonitord", "BVmonitord"},
        {"bvupgrade.zip", "BVWinUpgradeService", "BVUpgrade"},
    };
    enum class TServed { Archive, Missing, Corrupt };
    // Matching uses the MD5 of the exact archive bytes; Differing uses a SHA-256 of different
    // bytes, so it never matches.
    enum class THash { None, Matching, Differing }; // a hex digest is checked; other hashes name the file
    struct TCase {
        const char* title;
        const char* state;
        TServed served;
        // With stale set, an older whole archive lies in temp/ under the same name, and it must
        // not be installed when the download fails.
        bool stale; // a whole archive of an earlier run lies in temp/ under the name
        THash hash;
        QStringList verbs;
        const char* installed;
    };
    const TCase cases[] = {
        {"running", "active", TServed::Archive, false, THash::None, {"stop", "start"}, "v2"},
        {"stopped", "inactive", TServed::Archive, false, THash::None, {"stop"}, "v2"},
        {"missing archive", "active", TServed::Missing, false, THash::None, {}, "old"},
        {"corrupt archive", "active", TServed::Corrupt, false, THash::None, {}, "old"},
        {"failed download beside an earlier run's archive",
         "active",
         TServed::Missing,
         true,
         THash::None,
         {},
         "old"},
        {"digest matches", "active", TServed::Archive, true, THash::Matching, {"stop", "start"}, "v2"},
        {"digest differs", "active", TServed::Archive, false, THash::Differing, {}, "old"},
    };
    TUpdateCheck check(context, post(), &lv_update, &statbar);
    // key numbers the unhashed cases across both loops, so each case gets its own server path,
    // from "case-1" upward.
    int key = 0;
    for (const TArchive& a : archives) {
        const QString name = QString::fromLatin1(a.name);
        const QString unit = QString::fromLatin1(a.service) + QStringLiteral(".service");
        const QString program = dir + QString::fromLatin1(a.program);
        const QByteArray data = make_zip(QJsonArray{QJsonObject{{"name", a.program}, {"data", "v2"}}});
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(a.name) + ": " + c.title);
            // A fresh systemctl object per case keeps the calls of one case apart from the next.
            // The unit file is created in its unit_dir; the unit starts in the case's state and
            // turns inactive after stop and active after start.
            TSystemctlStandIn local;
            QFile u(local.unit_dir() + "/" + unit);
            ASSERT_TRUE(u.open(QIODevice::WriteOnly));
            u.close();
            local.set_states(unit, {QString::fromLatin1(c.state)});
            local.set_states_after(unit, "stop", {"inactive"});
            local.set_states_after(unit, "start", {"active"});
            // The program is reset to "old" each case, so a leftover from an earlier case cannot
            // pass the check.
            write_program(program, "old");
            // Each case is served under a hash of its own.
            const QString path =
                c.hash == THash::Matching
                    ? QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex())
                : c.hash == THash::Differing
                    ? QString::fromLatin1(
                          QCryptographicHash::hash(data + "x", QCryptographicHash::Sha256).toHex())
                    : QStringLiteral("case-%1").arg(++key);
            if (c.served == TServed::Missing)
                server.set_status(path, 404);
            else
                server.put_file(path, c.served == TServed::Corrupt ? QByteArray("PK\x03\x04 broken") : data);
            // temp/ is created here so the stale archive can be written before any download has
            // made the directory.
            QDir().mkpath(dir + "temp");
            if (c.stale) {
                QFile stale(dir + "temp/" + name);
                ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
                stale.write(make_zip(QJsonArray{QJsonObject{{"name", a.program}, {"data", "stale"}}}));
            }
            // The list is filled directly, with no request; the hash field carries the case's
            // server path.
            TUpdateFile entry;
            entry.update_filepath = server.url("/files/");
            entry.update_newfilename = name;
            entry.update_filehash = path;
            check.downloadfileList = {entry};
            check.download_all();
            // For each systemctl call, options starting with '-' are skipped and only the first
            // other word is looked at. For example, "--quiet stop X.service" records "stop", while
            // "is-active X.service" records nothing, and the unit name is never reached.
            QStringList verbs;
            for (const QString& call : local.calls()) {
                for (const QString& word : call.split(' ', Qt::SkipEmptyParts)) {
                    if (word.startsWith('-'))
                        continue;
                    if (word == "stop" || word == "start")
                        verbs << word;
                    break;
                }
            }
            EXPECT_EQ(verbs, c.verbs);
            EXPECT_EQ(read_text(program), QString::fromLatin1(c.installed));
            // Whatever the outcome, the archive is gone from temp/ and the list is emptied.
            EXPECT_FALSE(QFile::exists(dir + "temp/" + name));
            if (c.stale) {
                // A stale file is deleted before downloading, and the log says so.
                EXPECT_TRUE(log().contains(
                    QStringLiteral("Datei vorhanden, lösche vor Download: [%1temp/%2]").arg(dir, name)));
            }
            EXPECT_TRUE(check.downloadfileList.isEmpty());
        }
    }
    const QString text = log();
    // At least one case logged an error, and BVWinS was overwritten with a logged confirmation.
    EXPECT_TRUE(text.contains(QStringLiteral("!!! Error: [")));
    EXPECT_TRUE(text.contains(QStringLiteral("OnConfirmOverwrite:[%1BVWinS]").arg(dir)));
}

TEST_F(UpdateCheckTest, HostileEntriesAndUnsafeOffersAreRefused) {
    // One entry climbs out of the directory and one sits in a subdirectory.
    server.put_file("evil.zip",
                    make_zip(QJsonArray{QJsonObject{{"name", "../outside"}, {"data", "x"}},
                                        QJsonObject{{"name", "sub/BVTrigger"}, {"data", "flat"}}}));
    write_program(dir + "BVTrigger");
    TUpdateCheck check(context, post(), &lv_update, &statbar);
    server.set_reply(QJsonObject{
        {"files", QJsonArray{offer("BVTrigger", "2.0.0.0", server.url("/files/"), "evil.zip"),
                             offer("BVTrigger", "2.0.0.0", server.url("/files/"), "x.zip", "../../etc"),
                             offer("BVTrigger", "2.0.0.0", server.url("/files/"), "../x.zip")}}});
    // Missing files are added before the request is made.
    check.add_missing_files();
    ASSERT_TRUE(check.request_updatefiles());
    // Of three offers only evil.zip survives; the one whose hash is "../../etc" and the one whose
    // name is "../x.zip" are refused.
    ASSERT_EQ(check.downloadfileList.size(), 1);
    check.download_all();
    // The subdirectory entry is installed flat as BVTrigger, and nothing is written above the
    // program directory.
    EXPECT_EQ(read_text(dir + "BVTrigger"), QStringLiteral("flat"));
    EXPECT_FALSE(QFile::exists(QDir(dir).absoluteFilePath("../outside")));
    EXPECT_TRUE(log().contains(QStringLiteral("!! Update-Datei abgelehnt")));
}

namespace {

// The program the self-update ends: this test program run again on one test, which finds its
// program directory and the server in the environment.
class TChildContext : public TAdminContext {
public:
    // A minimal context with a default database, default settings, a hidden parent widget for
    // dialogs and no devices, logging through writelogdir.
    explicit TChildContext(const QString& dir) : dir_(dir) {}
    TDM1& dm() override { return dm_; }
    const TAdminSettings& settings() const override { return settings_; }
    QString program_dir() const override { return dir_; }
    QWidget* dialog_parent() override { return &parent_; }
    void admin_log(const QString& line) override { writelogdir(line); }
    TOverviewTree& overview_tree() override { return tree_; }
    const QStringList& iow_devices() const override { return devices_; }

private:
    QString dir_;
    TDM1 dm_;
    TAdminSettings settings_;
    QWidget parent_;
    FakeOverviewTree tree_;
    QStringList devices_;
};

} // namespace

// This test does nothing unless the self-update test starts it with BVWINS_SELF_UPDATE_DIR set.
TEST(UpdateCheckSelfUpdateChild, Run) {
    const QString dir = qEnvironmentVariable("BVWINS_SELF_UPDATE_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "only as the subprocess of the self-update test";
    // Logging into the program directory keeps the child's log beside the files it handles.
    set_admin_log_dir(dir);
    TChildContext context(dir);
    // No post function and no widgets are given, since the self-update makes no version request
    // and shows nothing.
    TUpdateCheck check(context, {}, nullptr, nullptr);
    // Each comma-separated name becomes one entry at the same URL with no hash.
    for (const QString& name : qEnvironmentVariable("BVWINS_SELF_UPDATE_NAMES").split(',')) {
        TUpdateFile entry;
        entry.update_filepath = qEnvironmentVariable("BVWINS_SELF_UPDATE_URL");
        entry.update_newfilename = name;
        check.downloadfileList << entry;
    }
    check.start_self_update();
    // start_self_update ends the process, so reaching this line is a failure; the parent checks
    // for exit code 0.
    ADD_FAILURE() << "start_self_update returned";
}

TEST_F(UpdateCheckTest, SelfUpdateFetchesOnlyItsTwoArchivesStartsTheUpdaterAndEnds) {
    // All three archives are served, but only two of them may be fetched.
    server.put_file("bvwinsadmin.zip",
                    make_zip(QJsonArray{QJsonObject{{"name", "BVWinsAdmin"}, {"data", "a"}}}));
    server.put_file(
        "bvupdater.zip",
        make_zip(QJsonArray{QJsonObject{
            {"name", "BVUpdater"}, {"data", "#!/bin/sh\necho ran > updater-ran\n"}, {"mode", 0755}}}));
    server.put_file("bvwins.zip", make_zip(QJsonArray{QJsonObject{{"name", "BVWinS"}, {"data", "s"}}}));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BVWINS_SELF_UPDATE_DIR", dir);
    env.insert("BVWINS_SELF_UPDATE_URL", server.url("/files/"));
    env.insert("BVWINS_SELF_UPDATE_NAMES", "bvwinsadmin.zip,bvwins.zip,bvupdater.zip");
    child.setProcessEnvironment(env);
    // The child's output is forwarded, so its failures show in this test's output.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // The same test binary is run again, filtered to the child test alone.
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=UpdateCheckSelfUpdateChild.Run"});
    ASSERT_TRUE(child.waitForFinished(test_deadline(60000)));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    // The updater can still be running after the child exits, so the marker file is polled for up
    // to 15 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir + "updater-ran"); }, test_deadline(15000)));
    // The admin archive stays in temp/, while bvwins.zip is neither fetched nor saved.
    EXPECT_TRUE(QFile::exists(dir + "temp/bvwinsadmin.zip"));
    EXPECT_FALSE(QFile::exists(dir + "temp/bvwins.zip"));
    const QStringList fetched = gets();
    EXPECT_FALSE(fetched.contains("/files/bvwins.zip"));
    EXPECT_TRUE(fetched.contains("/files/bvwinsadmin.zip") && fetched.contains("/files/bvupdater.zip"));
}
