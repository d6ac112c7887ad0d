// Unpacking of update archives: entry plans, flattening, permission bits, hostile entries and
// archives that cannot be read. The archives are made at test time (tests/support/zip_maker.h).
#include "common/archive/zip_extract.h"
#include "tests/support/test_files.h"
#include "tests/support/zip_maker.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using test_files::mode_of;
using test_files::read_file;
using test_files::tree;
using test_files::write_file;

// Each case gives an entry name, whether it is a symlink, and the plan plan_zip_entry must return.
// Extracted entries keep only their last path component, with either slash as separator, so
// "bin/x64/BVWinS" becomes "BVWinS". A name ending in a slash is skipped. Absolute paths, drive
// letters, any ".." or "." component, symlinks and a control character are refused.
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
        // Refused cases carry a null target, so only their kind is compared.
        if (c.target) {
            EXPECT_EQ(p.target, QString::fromUtf8(c.target)) << c.name;
        }
    }
}

TEST(ZipExtract, FlattensKeepsPermissionBitsAndRefusesHostileEntries) {
    QTemporaryDir root;
    const QString prog = root.path() + "/prog/";
    ASSERT_TRUE(QDir().mkpath(prog));
    // The file already there has mode 0740 (owner rwx plus group read), so the replacing entry can
    // be checked for whether it keeps that mode.
    ASSERT_TRUE(write_file(prog + "old.sh", "old",
                           QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                               QFileDevice::ReadGroup));
    // Four entries have data to land in prog, the directory entry is skipped, and the last three
    // are hostile. Entries marked "dos" carry no Unix mode bits.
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

    // scan_zip counts the three hostile entries before anything is written.
    const TZipScan scan = scan_zip(archive);
    EXPECT_TRUE(scan.opened);
    EXPECT_EQ(scan.refused.size(), 3);

    QStringList log;
    QString error;
    ASSERT_TRUE(extract_zip(
        archive, prog, [&](const QString& l) { log << l; }, &error))
        << error.toStdString();
    // Flattening: bin/BVWinS and lib/libx.so land directly in prog with no bin or lib folders, and
    // nothing appears outside prog besides the archive.
    EXPECT_EQ(tree(root.path()), QStringList({"a.zip", "prog", "prog/BVWinS", "prog/libx.so", "prog/old.sh",
                                              "prog/readme.txt"}));
    EXPECT_EQ(read_file(prog + "BVWinS"), "#!/bin/sh\n");
    EXPECT_EQ(read_file(prog + "old.sh"), "new");
    // 04755 arrives as 0755.
    EXPECT_EQ(mode_of(prog + "BVWinS"), 0755); // rwx bits only, no set-user-id
    EXPECT_EQ(mode_of(prog + "libx.so"), 0640);
    // old.sh has no Unix mode in the archive and keeps the 0740 of the file it replaced. The new
    // readme.txt gets 0644.
    EXPECT_EQ(mode_of(prog + "old.sh"), 0740); // the replaced file's
    EXPECT_EQ(mode_of(prog + "readme.txt"), 0644);
    EXPECT_FALSE(QFileInfo::exists("/tmp/absolute-bvupdater-test"));
    // Each of the three refused entries gives exactly one log line.
    ASSERT_EQ(log.size(), 3);
    for (const QString& l : log)
        EXPECT_TRUE(l.startsWith("!! unzip: Eintrag abgelehnt [")) << l.toStdString();
}

// Both a file of text and an empty file must fail in scan and extract alike, each with an error
// text.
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
    // Only the bad archive itself is left, so a failed extraction created nothing in the target.
    EXPECT_EQ(tree(root.path()), QStringList({"bad.zip"}));
}
