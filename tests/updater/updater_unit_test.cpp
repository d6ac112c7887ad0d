// The updater's rules one by one: the schedule on a clock that moves only when told, the request
// body and the reading of the reply, the local file list, the download and the unpacking.
#include "tests/updater/update_server_standin.h"
#include "updater/file_download.h"
#include "updater/local_files.h"
#include "updater/update_request.h"
#include "updater/upgrade_schedule.h"
#include "updater/zip_extract.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using unit_updater::TUpdateFile;

namespace {

bool write_file(const QString& path, const QByteArray& data, QFileDevice::Permissions perms = {}) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        return false;
    f.close();
    return perms ? QFile::setPermissions(path, perms) : true;
}

QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int mode_of(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Every file below dir, relative, sorted.
QStringList tree(const QString& dir) {
    QStringList out;
    QDir d(dir);
    for (const QFileInfo& fi :
         d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        out << fi.fileName();
        if (fi.isDir() && !fi.isSymLink())
            for (const QString& sub : tree(fi.filePath()))
                out << fi.fileName() + u'/' + sub;
    }
    return out;
}

} // namespace

// ---- Schedule ----------------------------------------------------------------------------------

TEST(UpgradeSchedule, IntervalIsHoursTimesTheHourIn64Bits) {
    const TUpdateTiming real;
    EXPECT_EQ(real.interval_ms(12), 43200000);
    EXPECT_EQ(real.interval_ms(700), qint64(2520000000));
    EXPECT_EQ(real.interval_ms(2147483647), qint64(2147483647) * 3600000);
    EXPECT_EQ(real.interval_ms(0), 0);
    EXPECT_EQ(real.interval_ms(-5), 0);
    EXPECT_EQ(real.guard_ms(), 60000);
    EXPECT_EQ(real.scaled(15000), 15000);
    const TUpdateTiming fast{3600};
    EXPECT_EQ(fast.interval_ms(12), 43200);
    EXPECT_EQ(fast.guard_ms(), 60);
    EXPECT_EQ(fast.scaled(15000), 15);
    EXPECT_EQ(TUpdateTiming{1}.scaled(5000), 1); // never a wait of 0
}

TEST(UpgradeSchedule, FirstCycleOneIntervalAfterTheStartEvenForLongIntervals) {
    for (const int hours : {12, 596, 597, 700, 100000}) {
        SCOPED_TRACE(hours);
        TUpgradeSchedule s;
        const qint64 t0 = 1000;
        ASSERT_TRUE(s.start(t0, hours));
        const qint64 interval = qint64(hours) * 3600000;
        EXPECT_EQ(s.interval_ms(), interval);
        // A timer armed now waits in pieces of at most an hour, never a negative or cut wait.
        EXPECT_EQ(s.wait_ms(t0, 3600000), 3600000);
        EXPECT_EQ(s.wait_ms(t0 + interval - 10, 3600000), 10);
        EXPECT_FALSE(s.tick(t0 + interval - 1, true));
        EXPECT_TRUE(s.timer_enabled());
        EXPECT_TRUE(s.tick(t0 + interval, true));
        EXPECT_FALSE(s.timer_enabled()); // off while the cycle runs
    }
}

TEST(UpgradeSchedule, IntervalBelowOneHourRunsNoCycle) {
    for (const int hours : {0, -1}) {
        TUpgradeSchedule s;
        EXPECT_FALSE(s.start(0, hours));
        EXPECT_FALSE(s.timer_enabled());
        for (qint64 t = 0; t < 10 * 3600000; t += 60000)
            EXPECT_FALSE(s.tick(t, true));
    }
}

TEST(UpgradeSchedule, UpdatesOffRunNoCycleHoweverManyTicks) {
    TUpgradeSchedule s(TUpdateTiming{1000});
    ASSERT_TRUE(s.start(0, 1));
    qint64 t = 0;
    for (int i = 0; i < 500; ++i) {
        t = s.next_tick();
        EXPECT_FALSE(s.tick(t, false));
        EXPECT_TRUE(s.timer_enabled());
    }
    EXPECT_EQ(t, 500 * 1000);
    EXPECT_TRUE(s.tick(s.next_tick(), true));
}

TEST(UpgradeSchedule, GuardOfSixtySecondsAfterStartAndAfterACompletedCycle) {
    // An hour of 60 000 ms: a guard of 1000 ms and a tick every 60 000 ms.
    const TUpdateTiming timing{60000};
    ASSERT_EQ(timing.guard_ms(), 1000);
    TUpgradeSchedule s(timing);
    ASSERT_TRUE(s.start(0, 1));
    EXPECT_TRUE(s.tick(60000, true));
    // A cycle that completes at 60 500 moves the guard; the next tick, an interval later, passes it.
    s.cycle_done(60500, true);
    EXPECT_EQ(s.last_update_time(), 60500);
    EXPECT_EQ(s.next_tick(), 120500);
    EXPECT_TRUE(s.tick(120500, true));
    // A cycle that failed keeps the time of the last completed one.
    s.cycle_done(121000, false);
    EXPECT_EQ(s.last_update_time(), 60500);
    EXPECT_TRUE(s.timer_enabled());

    // Two ticks within the guard: a tick that comes too soon after a completed cycle does nothing.
    const TUpdateTiming slow_guard{3600000}; // guard 60 s
    TUpgradeSchedule g(slow_guard);
    ASSERT_TRUE(g.start(0, 1));
    ASSERT_TRUE(g.tick(3600000, true));
    g.cycle_done(3600000 + 3600000 - 30000, true); // ends 30 s before the next regular tick
    EXPECT_FALSE(g.tick(g.next_tick() - 1, true));
    EXPECT_TRUE(g.tick(g.next_tick(), true));
}

// ---- Request and reply -------------------------------------------------------------------------

TEST(UpdateRequest, BodyByteForByte) {
    struct Case {
        QList<TUpdateFile> files;
        QByteArray body;
    };
    const Case cases[] = {
        {{}, R"({"action":"update", "files":{}})"},
        {{{"BVWinS", "", "", "1.0.0.1"}, {"libAbc.so", "", "", "0.0.0.0"}},
         R"({"action":"update", "files":{"bvwins":"1.0.0.1","libabc.so":"0.0.0.0"}})"},
        {{{"a\"b", "", "", "1.2.3.4"}}, R"({"action":"update", "files":{"a\"b":"1.2.3.4"}})"},
        {{{"back\\slash", "", "", "1.2.3.4"}}, R"({"action":"update", "files":{"back\\slash":"1.2.3.4"}})"},
        {{{"Grün", "", "", "1.0.0.0"}}, QByteArray(R"({"action":"update", "files":{"grün":"1.0.0.0"}})")},
    };
    for (const Case& c : cases) {
        const QByteArray body = update_request_body(c.files);
        EXPECT_EQ(body, c.body);
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << body.constData();
        if (!c.files.isEmpty()) {
            EXPECT_TRUE(doc.object()["files"].toObject().contains(c.files[0].filename.toLower()));
        }
    }
}

TEST(UpdateRequest, EndpointIsTheStationsUrlElseTheBuiltInHostOverHttps) {
    EXPECT_EQ(update_endpoint("http://10.0.0.1:8080/x/"), "http://10.0.0.1:8080/x/");
    const QString builtin = update_endpoint({});
    EXPECT_TRUE(builtin.startsWith("https://")) << builtin.toStdString();
    EXPECT_TRUE(builtin.endsWith("/api/custom/")) << builtin.toStdString();
}

TEST(UpdateReply, OffersOfObjectOrArray) {
    const QByteArray as_object =
        R"({"files":{"x":{"version":"2.0.0.0","url":"https://h/u/","name":"bvwins.zip"},"y":{"version":3,"url":"https://h/","name":"b.zip"}}})";
    const QByteArray as_array = R"({"files":[{"version":"2.0.0.0","url":"https://h/u/","name":"bvwins.zip"},)"
                                R"({"version":3,"url":"https://h/","name":"b.zip"}]})";
    for (const QByteArray& reply : {as_object, as_array}) {
        const TUpdateReply r = parse_update_reply(reply, false);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.files.size(), 2);
        EXPECT_EQ(r.files[0].newfilename, "bvwins.zip");
        EXPECT_EQ(r.files[0].filepath, "https://h/u/");
        EXPECT_EQ(r.files[0].fileversion, "2.0.0.0");
        EXPECT_EQ(r.files[1].fileversion, "3");
        EXPECT_EQ(update_download_url(r.files[0]), "https://h/u/bvwins.zip");
        EXPECT_TRUE(r.refused.isEmpty());
    }
    for (const QByteArray& empty :
         {QByteArray("{}"), QByteArray(R"({"files":{}})"), QByteArray(R"({"files":7})")}) {
        const TUpdateReply r = parse_update_reply(empty, true);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.files.isEmpty());
    }
    for (const QByteArray& bad : {QByteArray("<html>"), QByteArray("[1]"), QByteArray("")})
        EXPECT_FALSE(parse_update_reply(bad, true).ok) << bad.constData();
}

TEST(UpdateReply, RefusesNamesThatAreNoPlainFileNameAndUnsafeUrls) {
    struct Case {
        const char* name;
        const char* url;
        bool plain_http;
        bool taken;
    };
    const Case cases[] = {
        {"a.zip", "https://h/", false, true},
        {"a.zip", "http://h/", true, true},
        {"a.zip", "http://h/", false, false}, // no http after an https request
        {"a.zip", "ftp://h/", true, false},
        {"a.zip", "file:///etc/", true, false},
        {"a.zip", "", true, false},
        {"", "http://h/", true, false},
        {".", "http://h/", true, false},
        {"..", "http://h/", true, false},
        {"../a.zip", "http://h/", true, false},
        {"sub/a.zip", "http://h/", true, false},
        {"/etc/passwd", "http://h/", true, false},
        {"a\nb.zip", "http://h/", true, false},
        {"a\x01.zip", "http://h/", true, false},
        {"a b.zip", "http://h/", true, true},
    };
    for (const Case& c : cases) {
        QJsonObject offer{{"version", "1"}, {"url", c.url}, {"name", QString::fromUtf8(c.name)}};
        const QByteArray reply = QJsonDocument(QJsonObject{{"files", QJsonArray{offer}}}).toJson();
        const TUpdateReply r = parse_update_reply(reply, c.plain_http);
        EXPECT_EQ(r.files.size(), c.taken ? 1 : 0) << c.name << " " << c.url;
        EXPECT_EQ(r.refused.size(), c.taken ? 0 : 1) << c.name << " " << c.url;
        for (const QString& line : r.refused) {
            EXPECT_TRUE(line.startsWith("!! ")) << line.toStdString();
            EXPECT_FALSE(line.contains(u'\n'));
        }
    }
}

// ---- Local files -------------------------------------------------------------------------------

TEST(LocalFiles, ExecutablesThenLibrariesEachInNameOrder) {
    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    const auto exe = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto plain = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(write_file(d + "BVWinS", "x", exe));
    ASSERT_TRUE(write_file(d + "BVUpgrade", "x", exe));
    ASSERT_TRUE(write_file(d + "libz.so", "x", plain));
    ASSERT_TRUE(write_file(d + "liba.so", "x", exe)); // a library counts among the libraries
    ASSERT_TRUE(write_file(d + "konfig.ini", "x", plain));
    ASSERT_TRUE(write_file(d + "empty", "", exe));
    ASSERT_TRUE(write_file(d + "libb.so.1", "x", plain));
    ASSERT_TRUE(write_file(d + ".hidden", "x", exe));
    ASSERT_TRUE(QDir(d).mkdir("tools.so"));
    ASSERT_TRUE(QFile::link(d + "BVWinS", d + "link"));
    QStringList names;
    for (const TUpdateFile& f : read_localfiles(d))
        names << f.filename + u'=' + f.fileversion;
    EXPECT_EQ(names,
              QStringList({"BVUpgrade=0.0.0.0", "BVWinS=0.0.0.0", "liba.so=0.0.0.0", "libz.so=0.0.0.0"}));
}

TEST(LocalFiles, VersionOfAProgramOfTheSystem) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(BVWINS_UPGRADE_EXE, dir.filePath("BVUpgrade")));
    const QList<TUpdateFile> files = read_localfiles(dir.path() + u'/');
    ASSERT_EQ(files.size(), 1);
    EXPECT_NE(files[0].fileversion, "0.0.0.0");
}

// ---- Unpacking ---------------------------------------------------------------------------------

TEST(ZipExtract, EntryPlans) {
    struct Case {
        const char* name;
        bool symlink;
        TZipEntryPlan::Kind kind;
        const char* target;
    };
    const Case cases[] = {
        {"BVWinS", false, TZipEntryPlan::Extract, "BVWinS"},
        {"bin/x64/BVWinS", false, TZipEntryPlan::Extract, "BVWinS"},
        {"bin\\BVWinS", false, TZipEntryPlan::Extract, "BVWinS"},
        {"./a", false, TZipEntryPlan::Extract, "a"},
        {"bin/", false, TZipEntryPlan::Skip, ""},
        {"/etc/passwd", false, TZipEntryPlan::Refuse, nullptr},
        {"C:\\Windows\\x", false, TZipEntryPlan::Refuse, nullptr},
        {"../x", false, TZipEntryPlan::Refuse, nullptr},
        {"a/../../x", false, TZipEntryPlan::Refuse, nullptr},
        {"a\\..\\x", false, TZipEntryPlan::Refuse, nullptr},
        {"link", true, TZipEntryPlan::Refuse, nullptr},
        {"a/..", false, TZipEntryPlan::Refuse, nullptr},
        {"a/.", false, TZipEntryPlan::Refuse, nullptr},
        {"a\x1b[2J", false, TZipEntryPlan::Refuse, nullptr},
    };
    for (const Case& c : cases) {
        const TZipEntryPlan p = plan_zip_entry(QString::fromUtf8(c.name), c.symlink);
        EXPECT_EQ(p.kind, c.kind) << c.name;
        if (c.target) {
            EXPECT_EQ(p.target, QString::fromUtf8(c.target)) << c.name;
        }
    }
}

TEST(ZipExtract, FlattensKeepsPermissionBitsAndRefusesHostileEntries) {
    QTemporaryDir root;
    const QString prog = root.path() + "/prog/";
    ASSERT_TRUE(QDir().mkpath(prog));
    ASSERT_TRUE(write_file(prog + "old.sh", "old",
                           QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                               QFileDevice::ReadGroup));
    const QByteArray zip = make_zip(QJsonArray{
        QJsonObject{{"name", "bin/"}},
        QJsonObject{{"name", "bin/BVWinS"}, {"data", "#!/bin/sh\n"}, {"mode", 04755}},
        QJsonObject{{"name", "lib/libx.so"}, {"data", "lib"}, {"mode", 0640}},
        QJsonObject{{"name", "old.sh"}, {"data", "new"}, {"dos", true}},
        QJsonObject{{"name", "readme.txt"}, {"data", "r"}, {"dos", true}},
        QJsonObject{{"name", "../escape.txt"}, {"data", "x"}},
        QJsonObject{{"name", "/tmp/absolute-bvupdater-test"}, {"data", "x"}},
        QJsonObject{{"name", "evil-link"}, {"symlink", "/etc/passwd"}},
    });
    ASSERT_FALSE(zip.isEmpty());
    const QString archive = root.path() + "/a.zip";
    ASSERT_TRUE(write_file(archive, zip));

    const TZipScan scan = scan_zip(archive);
    EXPECT_TRUE(scan.opened);
    EXPECT_EQ(scan.refused.size(), 3);

    QStringList log;
    QString error;
    ASSERT_TRUE(extract_zip(
        archive, prog, [&](const QString& l) { log << l; }, &error))
        << error.toStdString();
    EXPECT_EQ(tree(root.path()), QStringList({"a.zip", "prog", "prog/BVWinS", "prog/libx.so", "prog/old.sh",
                                              "prog/readme.txt"}));
    EXPECT_EQ(read_file(prog + "BVWinS"), "#!/bin/sh\n");
    EXPECT_EQ(read_file(prog + "old.sh"), "new");
    EXPECT_EQ(mode_of(prog + "BVWinS"), 0755); // rwx bits only, no set-user-id
    EXPECT_EQ(mode_of(prog + "libx.so"), 0640);
    EXPECT_EQ(mode_of(prog + "old.sh"), 0740); // the replaced file's
    EXPECT_EQ(mode_of(prog + "readme.txt"), 0644);
    EXPECT_FALSE(QFileInfo::exists("/tmp/absolute-bvupdater-test"));
    ASSERT_EQ(log.size(), 3);
    for (const QString& l : log)
        EXPECT_TRUE(l.startsWith("!! unzip: Eintrag abgelehnt [")) << l.toStdString();
}

TEST(ZipExtract, ArchiveThatCannotBeReadWritesNothing) {
    QTemporaryDir root;
    const QString archive = root.path() + "/bad.zip";
    for (const QByteArray& data : {QByteArray("this is no zip archive"), QByteArray()}) {
        ASSERT_TRUE(write_file(archive, data));
        const TZipScan scan = scan_zip(archive);
        EXPECT_FALSE(scan.opened);
        EXPECT_FALSE(scan.error.isEmpty());
        QString error;
        EXPECT_FALSE(extract_zip(
            archive, root.path() + u'/', [](const QString&) {}, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(scan_zip(root.path() + "/missing.zip").opened);
    EXPECT_EQ(tree(root.path()), QStringList({"bad.zip"}));
}

// ---- Download ----------------------------------------------------------------------------------

TEST(FileDownload, SavesOnlyACompleteReplyBelow400) {
    TUpdateServerStandIn server;
    ASSERT_TRUE(server.valid());
    server.put_file("a.zip", "archive bytes");
    server.put_file("gone.zip", "never served");
    server.set_status("gone.zip", 404);
    server.set_status("broken.zip", 500);
    QTemporaryDir dir;
    const std::atomic<bool> no_abort{false};
    TBVHTTP_Settings http;
    http.connecttimeout = 10;
    http.readtimeout = 10;

    const TDownloadResult ok =
        download_file(server.url("/files/a.zip"), dir.filePath("a.zip"), http, {}, no_abort);
    EXPECT_TRUE(ok.ok) << ok.error.toStdString();
    EXPECT_EQ(read_file(dir.filePath("a.zip")), "archive bytes");
    // A redirect is followed; the file holds the body of the reply it leads to.
    server.set_redirect("moved.zip", server.url("/files/a.zip"));
    const TDownloadResult moved =
        download_file(server.url("/files/moved.zip"), dir.filePath("moved.zip"), http, {}, no_abort);
    EXPECT_TRUE(moved.ok) << moved.error.toStdString();
    EXPECT_EQ(read_file(dir.filePath("moved.zip")), "archive bytes");

    // An earlier archive of the same name stays as it was when a download fails.
    ASSERT_TRUE(write_file(dir.filePath("gone.zip"), "earlier"));
    for (const char* name : {"gone.zip", "broken.zip", "missing.zip"}) {
        const TDownloadResult r = download_file(server.url(QStringLiteral("/files/") + name),
                                                dir.filePath(name), http, {}, no_abort);
        EXPECT_FALSE(r.ok) << name;
        EXPECT_GE(r.status, 400) << name;
        EXPECT_TRUE(r.error.contains(QString::number(r.status))) << r.error.toStdString();
    }
    EXPECT_EQ(read_file(dir.filePath("gone.zip")), "earlier");
    EXPECT_EQ(tree(dir.path()), QStringList({"a.zip", "gone.zip", "moved.zip"}));

    const std::atomic<bool> abort{true};
    EXPECT_FALSE(download_file(server.url("/files/a.zip"), dir.filePath("b.zip"), http, {}, abort).ok);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("b.zip")));
}
