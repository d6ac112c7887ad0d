// "Backup erzeugen" and "Fernwartung" on a temporary program directory.
#include "admin/ui/base/autoclose_form.h"
#include "admin/ui/service/backup.h"
#include "admin/ui/service/ipc_client.h"
#include "admin/ui/service/maintenance_menu.h"
#include "admin/ui/service/remote_maintenance.h"
#include "admin/ui/settings/admin_settings.h"
#include "modal_answer.h"

#include "common/adminlog/writelogdir.h"
#include "common/schema/sqlite_backup.h"
#include "tests/support/deadline.h"
#include "tests/support/fake_admin_context.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Writes the content to a new file; a failed open ends only this helper through ASSERT_TRUE, and
// executable adds the owner's execute bit after closing.
void write_file(const QString& path, const QByteArray& content, bool executable = false) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Lists a folder's names sorted by name, without "." and "..", so a test can compare the whole
// listing at once.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

// Returns today's admin log as text, or an empty string when no line was written yet, so
// contains() checks simply fail.
QString admin_log() {
    QFile log(admin_log_dir() + QStringLiteral("admin-") + QDate::currentDate().toString(Qt::ISODate) +
              QStringLiteral(".log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// Each test gets its own program folder with a subfolder "sub", and the admin log goes to the
// temporary folder so each test reads only its own lines.
class BackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        program = dir.path() + QStringLiteral("/prog/");
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("sub")));
        set_admin_log_dir(dir.path());
    }
    QTemporaryDir dir;
    QString program;
};

} // namespace

// A backup copies the database, the executable, the library and the settings file from the top of
// the program folder into a folder named after today; a second backup on the same day gets a
// second folder.
TEST_F(BackupTest, CopiesDatabasesProgramsLibrariesAndSettingsButNoFoldersAndADayGetsASecondFolder) {
    {
        // The database sits in its own scope so every handle is gone before removeDatabase
        // releases the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backup_src"));
        db.setDatabaseName(program + QStringLiteral("bvwins.mdb"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t(x)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("backup_src"));
    write_file(program + QStringLiteral("BVWinS"), "elf", true);
    write_file(program + QStringLiteral("libiowkit.so"), "so");
    write_file(program + QStringLiteral("konfig.ini"), "[db]\n");
    // readme.txt and sub/inner.ini must stay out of the copy: the first is of no copied kind, the
    // second lies in a subfolder.
    write_file(program + QStringLiteral("readme.txt"), "no");
    write_file(program + QStringLiteral("sub/inner.ini"), "no");

    const QString base = program + QStringLiteral("backup/");
    ASSERT_TRUE(create_backup(program, base));
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(entries(base), QStringList{day});
    EXPECT_EQ(entries(base + day),
              (QStringList{QStringLiteral("BVWinS"), QStringLiteral("bvwins.mdb"),
                           QStringLiteral("konfig.ini"), QStringLiteral("libiowkit.so")}));
    const QString log = admin_log();
    // The log names each step with the folders it used, each ending in a slash.
    EXPECT_TRUE(log.contains(QStringLiteral("erzeuge Backup-Home-Verzeichnis [%1]").arg(base)));
    EXPECT_TRUE(log.contains(QStringLiteral("erzeuge aktuelles Backup-Verzeichnis [%1%2/]").arg(base, day)));
    EXPECT_TRUE(log.contains(QStringLiteral("kopiere [%1*.mdb]->[%2%3/]").arg(program, base, day)));

    ASSERT_TRUE(create_backup(program, base));
    const QStringList two = entries(base);
    ASSERT_EQ(two.size(), 2);
    // The second folder is the day, a dash and six more characters, so 10 characters plus 7 make
    // 17.
    EXPECT_TRUE(two[1].startsWith(day + QLatin1Char('-')) && two[1].size() == day.size() + 7)
        << two[1].toStdString();
    EXPECT_TRUE(
        admin_log().contains(QStringLiteral("schon vorhanden, Backup-Verzeichnis [%1%2/]").arg(base, day)));
}

// The base is joined to the day without a separator, so "/sicherung" gives a folder named
// "sicherung" directly followed by the date.
TEST_F(BackupTest, APrefixWithoutSlashPutsTheDatedFolderBesideIt) {
    write_file(program + QStringLiteral("konfig.ini"), "[db]\n");
    const QString base = dir.path() + QStringLiteral("/sicherung");
    ASSERT_TRUE(create_backup(program, base));
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(
        QFile::exists(dir.path() + QStringLiteral("/sicherung") + day + QStringLiteral("/konfig.ini")));
}

// With automatic checkpoints off and the connection still open, the 200 rows exist only in the
// -wal file; the copy must still pass the integrity check and hold all of them.
TEST_F(BackupTest, DatabaseCopyHoldsChangesStillInTheWriteAheadLog) {
    const QString source = program + QStringLiteral("bvwins.mdb");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wal_holder"));
    db.setDatabaseName(source);
    ASSERT_TRUE(db.open());
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t(x)")));
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO t VALUES (%1)").arg(i)));
    }
    // Without a -wal file the test would not show that its contents reach the copy.
    ASSERT_TRUE(QFile::exists(source + QStringLiteral("-wal")));

    const QString base = program + QStringLiteral("backup/");
    ASSERT_TRUE(create_backup(program, base));
    const QString copy =
        base + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("/bvwins.mdb");
    {
        QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wal_copy"));
        check.setDatabaseName(copy);
        ASSERT_TRUE(check.open());
        QSqlQuery q(check);
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM t")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 200);
    }
    // The check connection goes first, then the source is closed, its last handle released and its
    // name removed, since Qt warns when a connection is removed while a handle still refers to it.
    QSqlDatabase::removeDatabase(QStringLiteral("wal_copy"));
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("wal_holder"));
}

// A file that is not a database makes the online backup fail, and that fails the whole backup, yet
// the other files are still copied.
TEST_F(BackupTest, AFailedCopyMakesTheBackupFail) {
    write_file(program + QStringLiteral("konfig.ini"), "[db]\n");
    // Not a database: the online backup refuses it.
    write_file(program + QStringLiteral("bvwins.mdb"), QByteArray(4096, 'x'));
    const QString base = program + QStringLiteral("backup/");
    EXPECT_FALSE(create_backup(program, base));
    EXPECT_TRUE(admin_log().contains(QStringLiteral("!! kopiere [%1bvwins.mdb] Fehler: ").arg(program)));
    // The settings file is still copied, and no half-written database is left.
    const QString day = base + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('/');
    // Only konfig.ini is in the day folder: the failed database copy leaves no partial file
    // behind.
    EXPECT_EQ(entries(day), QStringList{QStringLiteral("konfig.ini")});

    // A target folder that cannot be made.
    write_file(dir.path() + QStringLiteral("/file"), "x");
    // The target lies under a regular file, so its folder cannot be made and the backup stops
    // after logging that.
    EXPECT_FALSE(create_backup(program, dir.path() + QStringLiteral("/file/")));
    EXPECT_TRUE(admin_log().contains(QStringLiteral("nicht vorhanden, beende backup")));
}

// fernwartung_program joins a relative name to the program folder and keeps an absolute one; the
// script counts as available only once it exists and is executable, and starting it otherwise
// fails with a log line.
TEST(RemoteMaintenance, StartsTheStationsProgramDetachedOrLogsWhyNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    set_admin_log_dir(dir.path());
    const QString program_dir = dir.path() + QLatin1Char('/');
    const QString program = fernwartung_program(program_dir, QStringLiteral("fernwartung.sh"));
    EXPECT_EQ(program, program_dir + QStringLiteral("fernwartung.sh"));
    EXPECT_EQ(fernwartung_program(program_dir, QStringLiteral("/opt/x/run")), QStringLiteral("/opt/x/run"));
    EXPECT_FALSE(fernwartung_available(program));
    EXPECT_FALSE(start_fernwartung(program, program_dir));
    EXPECT_TRUE(admin_log().contains(QStringLiteral("!! Fernwartung: [%1] nicht gestartet").arg(program)));

    // The stand-in leaves a marker in its working directory.
    write_file(program, "#!/bin/sh\necho started > marker\n");
    EXPECT_FALSE(fernwartung_available(program)); // not executable yet
    QFile(program).setPermissions(QFile(program).permissions() | QFileDevice::ExeOwner);
    EXPECT_TRUE(fernwartung_available(program));
    EXPECT_TRUE(start_fernwartung(program, program_dir));
    EXPECT_TRUE(admin_log().contains(QStringLiteral("Fernwartung: starte [%1]").arg(program)));
    // The program runs detached, so the test waits up to the deadline for the marker rather than
    // for the process.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(program_dir + QStringLiteral("marker")); },
                                test_deadline(15000)));
}

// A client that never connected sends nothing, so the typed text stays for another try and the
// button is enabled again.
TEST(GsmSend, TheMemoKeepsItsTextWhenNothingWasSent) {
    FakeAdminContext context;
    ASSERT_TRUE(context.valid());
    TMaintenanceMenu menu(context);
    QPushButton button;
    QLineEdit number(QStringLiteral("0171"));
    QPlainTextEdit memo(QStringLiteral("Probe"));
    TIpcClient client(1, true, 0); // never started: not connected
    menu.btn_gsm_sendClick(&client, button, number, memo);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Probe"));
    EXPECT_TRUE(button.isEnabled());
}

// A local server on a free port stands in for the service; the wait lasts until it has accepted
// the connection and the client reports itself connected.
TEST(GsmSend, TheMemoIsClearedOnceTheServiceTookTheText) {
    FakeAdminContext context;
    ASSERT_TRUE(context.valid());
    QTcpServer service;
    ASSERT_TRUE(service.listen(QHostAddress::LocalHost, 0));
    TIpcClient client(service.serverPort(), true, 0);
    client.start();
    QTcpSocket* peer = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!peer)
                peer = service.nextPendingConnection();
            return peer && client.isConnected();
        },
        test_deadline(15000)));
    TMaintenanceMenu menu(context);
    QPushButton button;
    QLineEdit number(QStringLiteral("0171"));
    QPlainTextEdit memo(QStringLiteral("Probe"));
    menu.btn_gsm_sendClick(&client, button, number, memo);
    EXPECT_EQ(memo.toPlainText(), QString());
    EXPECT_TRUE(button.isEnabled());
    QByteArray received;
    // Data may arrive over several reads, so it is collected until the send_sms request with
    // number and text appears.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            received += peer->readAll();
            return received.contains("\"action\":\"send_sms\",\"dnr\":\"0171\",\"text\":\"Probe\"");
        },
        test_deadline(10000)))
        << received.toStdString();
}

// For a backup folder that works and one below a regular file, the menu shows a notice titled
// "Hinweis" with the matching text and a 10-second close timer, and its menu item stays disabled
// only while the notice is open.
TEST(MaintenanceMenu, TheBackupSaysWhetherItWorkedInASelfClosingNotice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FakeAdminContext context;
    ASSERT_TRUE(context.valid());
    TAdminSettings settings;
    context.set_settings(&settings);
    TMaintenanceMenu menu(context);
    QAction item;
    // The click disables and re-enables this item, so the menu needs one to point at.
    menu.mi_backup_create = &item;
    const QString blocked = dir.path() + QStringLiteral("/blocked");
    write_file(blocked, "a file where the folder would go");
    const struct {
        QString backup_dir;
        const char* notice;
    } rows[] = {
        {dir.path() + QStringLiteral("/backups/"), "Das Backup wurde erfolgreich ausgeführt!"},
        {blocked + QStringLiteral("/"), "Das Backup konnte nicht ausgeführt werden!"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.notice);
        settings.backup_dir = row.backup_dir;
        QString text;
        QString title;
        int seconds = -1;
        bool enabled_meanwhile = true;
        // The callback runs when the notice opens during the click below: it records what the
        // notice shows and the item's state, then closes the notice so that the click returns.
        const auto answer = answer_modal<Tfrm_autoclose>([&](Tfrm_autoclose& notice) {
            text = notice.text1->text();
            title = notice.windowTitle();
            seconds = notice.seconds_to_close;
            enabled_meanwhile = item.isEnabled();
            notice.btn_close->click();
        });
        menu.mi_backup_createClick();
        EXPECT_EQ(text, QString::fromUtf8(row.notice));
        EXPECT_EQ(title, QStringLiteral("Hinweis"));
        EXPECT_EQ(seconds, 10);
        EXPECT_FALSE(enabled_meanwhile);
        EXPECT_TRUE(item.isEnabled());
    }
}
