// The shared update units: the updater's request body and endpoint, the reading of offers with
// their name and URL checks, and the local file list that a request reports.
#include "common/alarmapi/bvhttp_reply.h"
#include "common/update/local_files.h"
#include "common/update/update_reply.h"
#include "common/update/update_request.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "bv_test_paths.h"
#include <gtest/gtest.h>

using test_files::write_file;

namespace {

// Builds an update file entry with only the name and version set, the two members that the request
// body is checked against.
TUpdateFile local_file(const QString& name, const QString& version) {
    TUpdateFile f;
    f.FileName = name;
    f.FileVersion = version;
    return f;
}

} // namespace

// Each expected body is compared byte for byte and then parsed as JSON. The cases show that an
// empty list gives "files":{}, that names become lowercase keys ("BVWinS" to "bvwins", "Grün" to
// "grün"), and that a quote or backslash in a name is escaped. The space after "update", is part
// of the expected text.
TEST(UpdateRequest, BodyByteForByte) {
    struct Case {
        QList<TUpdateFile> files;
        QByteArray body;
    };
    const Case cases[] = {
        {{}, R"({"action":"update", "files":{}})"},
        {{local_file("BVWinS", "1.0.0.1"), local_file("libAbc.so", "0.0.0.0")},
         R"({"action":"update", "files":{"bvwins":"1.0.0.1","libabc.so":"0.0.0.0"}})"},
        {{local_file("a\"b", "1.2.3.4")}, R"({"action":"update", "files":{"a\"b":"1.2.3.4"}})"},
        {{local_file("back\\slash", "1.2.3.4")}, R"({"action":"update", "files":{"back\\slash":"1.2.3.4"}})"},
        {{local_file("Grün", "1.0.0.0")}, QByteArray(R"({"action":"update", "files":{"grün":"1.0.0.0"}})")},
    };
    for (const Case& c : cases) {
        const QByteArray body = update_request_body(c.files);
        EXPECT_EQ(body, c.body);
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << body.constData();
        // The first file's lowercased name must read back as a key of the parsed files object, so
        // an escape such as a\"b has to decode to the name a"b itself.
        if (!c.files.isEmpty()) {
            EXPECT_TRUE(doc.object()["files"].toObject().contains(c.files[0].FileName.toLower()));
        }
    }
}

// A given URL comes back unchanged; with an empty argument the built-in endpoint is used, and only
// its https scheme and its /api/custom/ ending are checked here.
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
        EXPECT_EQ(r.files[0].update_newfilename, "bvwins.zip");
        EXPECT_EQ(r.files[0].update_filepath, "https://h/u/");
        EXPECT_EQ(r.files[0].update_fileversion, "2.0.0.0");
        EXPECT_EQ(r.files[1].update_fileversion, "3");
        EXPECT_EQ(update_download_url(r.files[0]), "https://h/u/bvwins.zip");
        EXPECT_TRUE(r.refused.isEmpty());
    }
    // A missing files member, an empty object or a value that is neither object nor array (7)
    // still counts as a readable reply, just without offers.
    for (const QByteArray& empty :
         {QByteArray("{}"), QByteArray(R"({"files":{}})"), QByteArray(R"({"files":7})")}) {
        const TUpdateReply r = parse_update_reply(empty, true);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.files.isEmpty());
    }
    // Text that is not JSON, a top-level array and empty input all make the reply unreadable.
    for (const QByteArray& bad : {QByteArray("<html>"), QByteArray("[1]"), QByteArray("")})
        EXPECT_FALSE(parse_update_reply(bad, true).ok) << bad.constData();
}

// The second argument of parse_update_reply decides whether plain http is allowed; without it,
// only https is taken. The name must be one plain file name: not empty, not "." or "..", with no
// path separator and no control character, while a space is allowed.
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
    // Each case wraps a single offer in a files array, so the offer ends up either in files or in
    // refused, never in both.
    for (const Case& c : cases) {
        QJsonObject offer{{"version", "1"}, {"url", c.url}, {"name", QString::fromUtf8(c.name)}};
        const QByteArray reply = QJsonDocument(QJsonObject{{"files", QJsonArray{offer}}}).toJson();
        const TUpdateReply r = parse_update_reply(reply, c.plain_http);
        EXPECT_EQ(r.files.size(), c.taken ? 1 : 0) << c.name << " " << c.url;
        EXPECT_EQ(r.refused.size(), c.taken ? 0 : 1) << c.name << " " << c.url;
        // A refusal line starts with "!! " and stays a single line even when the refused name
        // holds a newline.
        for (const QString& line : r.refused) {
            EXPECT_TRUE(line.startsWith("!! ")) << line.toStdString();
            EXPECT_FALSE(line.contains(u'\n'));
        }
    }
}

// read_update_offer fills in the members it reads even when it refuses the offer, so the test
// checks the members and the refusal separately. A number such as 2.5 becomes "2.5", while an
// object or array becomes an empty string.
TEST(UpdateReply, MembersOfOneOffer) {
    struct Case {
        QJsonValue element;
        QStringList members; // filename, version, url, name, hash
        bool taken;
    };
    const Case cases[] = {
        {QJsonObject{{"filename", "BVWinS"},
                     {"version", 2.5},
                     {"url", "https://h/"},
                     {"name", "a.zip"},
                     {"hash", "ab"}},
         {"BVWinS", "2.5", "https://h/", "a.zip", "ab"},
         true},
        // A structured value is no name: empty, and the offer refused.
        {QJsonObject{{"url", "https://h/"}, {"name", QJsonObject{{"a", 1}}}, {"version", QJsonArray{1}}},
         {"", "", "https://h/", "", ""},
         false},
        {QJsonValue(7), {"", "", "", "", ""}, false},
        // The hash becomes part of the download URL: letters, digits, "-", "_" and "." only.
        {QJsonObject{{"url", "https://h/"}, {"name", "a.zip"}, {"hash", "Ab-1_2.z"}},
         {"", "", "https://h/", "a.zip", "Ab-1_2.z"},
         true},
        {QJsonObject{{"url", "https://h/"}, {"name", "a.zip"}, {"hash", "../etc/x"}},
         {"", "", "https://h/", "a.zip", "../etc/x"},
         false},
        {QJsonObject{{"url", "https://h/"}, {"name", "a.zip"}, {"hash", "a?b=c"}},
         {"", "", "https://h/", "a.zip", "a?b=c"},
         false},
    };
    for (const Case& c : cases) {
        TUpdateFile offer;
        const QString refusal = read_update_offer(c.element, false, offer);
        EXPECT_EQ(QStringList({offer.update_filename, offer.update_fileversion, offer.update_filepath,
                               offer.update_newfilename, offer.update_filehash}),
                  c.members);
        // An empty refusal text means the offer is taken.
        EXPECT_EQ(refusal.isEmpty(), c.taken) << refusal.toStdString();
    }
}

// Offers are matched to the requested files without regard to case ("BVWINS.EXE" matches
// "BVWinS.exe"). A download keeps the FileName and FileVersion of the requested entry and takes
// only the new name, path and hash from the offer.
TEST(UpdateReply, AlarmApiClientTakesOnlySafeOffersForFilesItAskedFor) {
    TUpdateFile wanted;
    wanted.FileName = "BVWinS.exe";
    wanted.FileVersion = "1.0";
    const QList<TUpdateFile> asked{wanted};
    QList<TUpdateFile> downloads;
    QStringList log;
    TBVHTTP_Events events;
    events.Logging = [&](const QString& line) { log << line; };
    // Debug level 0, the list of requested files, and the list that receives each offer taken.
    const TBVHTTP_ReplyContext context{"K", "I", "E", 0, &asked, &downloads};
    const QString reply =
        R"({"files":[)"
        R"({"filename":"bvwins.exe","version":"2","url":"http://h/","name":"../x.zip"},)"
        R"({"filename":"BVWINS.EXE","version":"2","url":"http://h/u/","name":"ok.zip","hash":"ab"},)"
        R"({"filename":"other.exe","version":"2","url":"ftp://h/","name":"/etc/y"}]})";
    ASSERT_TRUE(read_bvhttp_reply(reply, context, events));
    ASSERT_EQ(downloads.size(), 1);
    EXPECT_EQ(downloads[0].FileName, "BVWinS.exe");
    EXPECT_EQ(downloads[0].FileVersion, "1.0");
    EXPECT_EQ(downloads[0].update_newfilename, "ok.zip");
    EXPECT_EQ(downloads[0].update_filepath, "http://h/u/");
    EXPECT_EQ(downloads[0].update_filehash, "ab");
    // Every member present is logged; the unsafe offer for a file asked for is refused with a line
    // of its own, the one for another file is skipped without one.
    const QStringList refused = log.filter(QStringLiteral("!! "));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].startsWith("!! Update-Datei abgelehnt [http://h/../x.zip]"))
        << refused[0].toStdString();
    // The exact total pins down how many lines are written while the three offers are read, the
    // one refusal line included.
    EXPECT_EQ(log.size(), 14);
    EXPECT_TRUE(log.contains("upd_hash: [ab]"));
}

// ---- Local files -------------------------------------------------------------------------------

TEST(LocalFiles, ExecutablesThenLibrariesEachInNameOrder) {
    // QTemporaryDir removes the directory and everything in it when the test ends.
    QTemporaryDir dir;
    // read_localfiles is given the directory with a trailing slash, in the same way as in the
    // version test.
    const QString d = dir.path() + u'/';
    const auto exe = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto plain = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(write_file(d + "BVWinS", "x", exe));
    ASSERT_TRUE(write_file(d + "BVUpgrade", "x", exe));
    ASSERT_TRUE(write_file(d + "libz.so", "x", plain));
    // liba.so is executable, yet it is sorted after the executables together with libz.so, which
    // is not executable.
    ASSERT_TRUE(write_file(d + "liba.so", "x", exe)); // a library counts among the libraries
    ASSERT_TRUE(write_file(d + "konfig.ini", "x", plain));
    ASSERT_TRUE(write_file(d + "empty", "", exe));
    ASSERT_TRUE(write_file(d + "libb.so.1", "x", plain));
    ASSERT_TRUE(write_file(d + ".hidden", "x", exe));
    ASSERT_TRUE(QDir(d).mkdir("tools.so"));
    // The link points to an executable but must not show up in the list.
    ASSERT_TRUE(QFile::link(d + "BVWinS", d + "link"));
    QStringList names;
    for (const TUpdateFile& f : read_localfiles(d))
        names << f.FileName + u'=' + f.FileVersion;
    // The list is left out of konfig.ini, the zero-size file "empty", libb.so.1, the hidden file,
    // the tools.so directory and the link. Each file is listed with version 0.0.0.0.
    EXPECT_EQ(names,
              QStringList({"BVUpgrade=0.0.0.0", "BVWinS=0.0.0.0", "liba.so=0.0.0.0", "libz.so=0.0.0.0"}));
}

TEST(LocalFiles, VersionOfAProgramOfTheSystem) {
    QTemporaryDir dir;
    // The file named by BVWINS_UPGRADE_EXE is copied as BVUpgrade, so its version has to be read
    // from the file itself rather than reported as 0.0.0.0.
    ASSERT_TRUE(QFile::copy(BVWINS_UPGRADE_EXE, dir.filePath("BVUpgrade")));
    const QList<TUpdateFile> files = read_localfiles(dir.path() + u'/');
    ASSERT_EQ(files.size(), 1);
    EXPECT_NE(files[0].FileVersion, "0.0.0.0");
}
