// BVWinS under systemd: readiness and stopping through the notify socket, and the unit file
// that /install writes and /uninstall removes (against a stand-in systemctl).
#include "tests/support/notify_socket.h"
#include "tests/support/service_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(ServiceSystemd, ReadyAfterTheStartAndStoppingAtSigterm) {
    QTemporaryDir dir;
    NotifySocket socket(dir.filePath(QStringLiteral("notify")));
    ASSERT_TRUE(socket.ok());

    ServiceProcess svc;
    svc.setEnv(QStringLiteral("NOTIFY_SOCKET"), dir.filePath(QStringLiteral("notify")));
    ASSERT_TRUE(svc.start(QStringLiteral("[ipc]\naktiv=0\n")));
    EXPECT_TRUE(socket.receive().startsWith(QStringLiteral("READY=1")));
    // READY comes after the start has ended: its lines are in the log already.
    EXPECT_TRUE(svc.waitForLog(QStringLiteral("Datenbank starten"), 1000));

    ASSERT_TRUE(svc.running());
    EXPECT_EQ(svc.stop(), 0);
    EXPECT_TRUE(socket.receive().startsWith(QStringLiteral("STOPPING=1")));
}

// Every datagram until the program has ended.
QStringList messages_until_exit(NotifySocket& socket, ServiceProcess& svc, int& exit_code) {
    exit_code = svc.waitForExit(30000);
    QStringList messages;
    for (QString m = socket.receive(200); !m.isEmpty(); m = socket.receive(200))
        messages << m;
    return messages;
}

QByteArray file_bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs sqlite3 on `file`; its standard output, trimmed.
QString sqlite3_cli(const QString& file, const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A database made by `sql` in a file of its own, as bytes.
QByteArray database_made_by(const QString& sql) {
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("made.db"));
    sqlite3_cli(f, sql);
    return file_bytes(f);
}

// A configuration with 2000 ZVEI rows whose last pages are overwritten, 24 KiB of them.
QByteArray configuration_with_damaged_pages() {
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("damaged.db"));
    sqlite3_cli(f,
                QStringLiteral(
                    "CREATE TABLE tabellenversion (TABLENAME VARCHAR(60) PRIMARY KEY, VERSION INTEGER);"
                    "CREATE TABLE zvei (ID INTEGER PRIMARY KEY AUTOINCREMENT, BEZEICHNUNG TEXT, ZVEI TEXT);"
                    "INSERT INTO tabellenversion VALUES ('zvei', 1);"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                    "INSERT INTO zvei (BEZEICHNUNG, ZVEI) SELECT printf('Wache %d %.60c', i, 'x'), "
                    "printf('%05d', i) FROM n;"));
    const int page_size = sqlite3_cli(f, QStringLiteral("PRAGMA page_size;")).toInt();
    const int pages = sqlite3_cli(f, QStringLiteral("PRAGMA page_count;")).toInt();
    EXPECT_GT(pages, 20);
    QByteArray bytes = file_bytes(f);
    bytes.replace(qsizetype(pages - 10) * page_size, 24 * 1024, QByteArray(24 * 1024, '\xff'));
    return bytes;
}

// A database that cannot serve: the start ends with its "!!!" lines, the stop runs, and the program
// exits with 1 before readiness, so that systemd restarts it. An existing file that is no
// configuration, or whose pages are damaged, is kept as it was, never migrated into an empty one.
TEST(ServiceSystemd, DatabaseThatCannotServeEndsTheProgramWithoutReadiness) {
    struct Case {
        const char* name;
        QByteArray content; // of bvwins.mdb before the start; null: no file
        const char* konfig; // beside [ipc] aktiv=0
        const char* line;   // a line the log must hold
        bool kept;          // the file is unchanged afterwards
    };
    // A database of something else: one table, none of the configuration's.
    const QByteArray sqlite_without_configuration =
        database_made_by(QStringLiteral("CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('x');"));
    ASSERT_FALSE(sqlite_without_configuration.isEmpty());
    const QByteArray damaged = configuration_with_damaged_pages();
    ASSERT_FALSE(damaged.isEmpty());
    const Case cases[] = {
        {"empty file", QByteArray(""), "", "ist leer: wird nicht verändert]", true},
        {"no database", QByteArray("not a database, just text\n").repeated(200), "",
         "ist keine lesbare Datenbank (", true},
        {"no configuration", sqlite_without_configuration, "",
         "ist keine Konfiguration, sie enthält keine ihrer Tabellen: wird nicht verändert]", true},
        {"damaged pages", damaged, "", "!!! DB quick_check [", true},
        {"missing directory", QByteArray(), "[db]\ndir=/nonexistent-bvwins-dir/\n", "!!! start Fehler 2 [",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        NotifySocket socket(dir.filePath(QStringLiteral("notify")));
        ASSERT_TRUE(socket.ok());
        ServiceProcess svc;
        const QString file = svc.programDir() + QStringLiteral("bvwins.mdb");
        if (!c.content.isNull()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        svc.setEnv(QStringLiteral("NOTIFY_SOCKET"), dir.filePath(QStringLiteral("notify")));
        ASSERT_TRUE(svc.start(QStringLiteral("[ipc]\naktiv=0\n") + QLatin1String(c.konfig)));
        int exit_code = -1;
        const QStringList messages = messages_until_exit(socket, svc, exit_code);
        EXPECT_EQ(exit_code, 1) << svc.stderrText().toStdString();
        EXPECT_TRUE(messages.filter(QStringLiteral("READY=1")).isEmpty()) << messages.join('|').toStdString();
        const QStringList lines = svc.logLines();
        EXPECT_FALSE(lines.filter(QString::fromUtf8(c.line)).isEmpty()) << lines.join('\n').toStdString();
        EXPECT_FALSE(
            lines.filter(QRegularExpression(R"( !!! (mdb Fehler|start Fehler 2) \[.+\]$)")).isEmpty());
        // Nothing started: no receiver, no action-list executor.
        EXPECT_TRUE(lines.filter(QStringLiteral("ACTIONList aktiv")).isEmpty());
        EXPECT_TRUE(lines.last().endsWith(QStringLiteral("alles beendet")));
        if (c.kept) {
            EXPECT_TRUE(lines.filter(QStringLiteral("Datenbankversionsprüfung")).isEmpty());
            EXPECT_EQ(file_bytes(file), c.content);
            EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
        }
    }
}

// An older or hand-made configuration holds only some of the tables: it passes the check, the
// migration adds the others, keeps its rows, and the service becomes ready.
TEST(ServiceSystemd, OlderConfigurationIsMigratedAndTheServiceBecomesReady) {
    QTemporaryDir dir;
    NotifySocket socket(dir.filePath(QStringLiteral("notify")));
    ASSERT_TRUE(socket.ok());
    ServiceProcess svc;
    const QString file = svc.programDir() + QStringLiteral("bvwins.mdb");
    sqlite3_cli(file,
                QStringLiteral(
                    "CREATE TABLE tabellenversion (TABLENAME VARCHAR(60) PRIMARY KEY, VERSION INTEGER);"
                    "CREATE TABLE zvei (ID INTEGER PRIMARY KEY AUTOINCREMENT, BEZEICHNUNG TEXT, ZVEI TEXT);"
                    "CREATE TABLE sds (ID INTEGER PRIMARY KEY AUTOINCREMENT, BEZEICHNUNG TEXT);"
                    "CREATE TABLE api_zvei (ID INTEGER PRIMARY KEY AUTOINCREMENT, ZVEIID INTEGER);"
                    "INSERT INTO zvei (BEZEICHNUNG, ZVEI) VALUES ('Wache', '12345');"));
    svc.setEnv(QStringLiteral("NOTIFY_SOCKET"), dir.filePath(QStringLiteral("notify")));
    ASSERT_TRUE(svc.start(QStringLiteral("[ipc]\naktiv=0\n")));
    EXPECT_TRUE(socket.receive().startsWith(QStringLiteral("READY=1")))
        << svc.logLines().join('\n').toStdString();
    // The logging thread writes the check's line in its own time, perhaps after the readiness.
    EXPECT_TRUE(svc.waitForLog(QRegularExpression(R"(DB quick_check \[.+\] ok \(\d+ ms\)$)")))
        << svc.logLines().join('\n').toStdString();
    const QStringList lines = svc.logLines();
    EXPECT_TRUE(lines.filter(QStringLiteral("!!!")).isEmpty()) << lines.join('\n').toStdString();
    EXPECT_EQ(svc.stop(), 0);
    EXPECT_EQ(sqlite3_cli(file, QStringLiteral("SELECT name FROM sqlite_master WHERE name IN "
                                               "('pocsag', 'fms', 'api_keys') ORDER BY name;")),
              QStringLiteral("api_keys\nfms\npocsag"));
    EXPECT_EQ(sqlite3_cli(file, QStringLiteral("SELECT ZVEI FROM zvei;")), QStringLiteral("12345"));
}

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        units = dir.filePath(QStringLiteral("units"));
        program = dir.filePath(QStringLiteral("station"));
        calls = dir.filePath(QStringLiteral("calls"));
        QDir().mkpath(units);
        QDir().mkpath(program);
        systemctl = dir.filePath(QStringLiteral("systemctl"));
        QFile script(systemctl);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\nexit 0\n").arg(calls).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    int run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BVWINS_UNIT_DIR"), units);
        env.insert(QStringLiteral("BVWINS_SYSTEMCTL"), systemctl);
        p.setProcessEnvironment(env);
        p.start(ServiceProcess::executable(), args + QStringList{QStringLiteral("--program-dir"), program});
        if (!p.waitForFinished(20000))
            return -1;
        output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }

    QTemporaryDir dir;
    QString units, program, calls, systemctl, output;
};

TEST_F(InstallTest, InstallWritesAndEnablesTheUnitUninstallRemovesIt) {
    ASSERT_EQ(run({QStringLiteral("/install"), QStringLiteral("/silent")}), 0) << output.toStdString();
    EXPECT_TRUE(output.isEmpty()) << "silent prints nothing: " << output.toStdString();
    const QString unit = read_file(units + QStringLiteral("/BVWinService.service"));
    EXPECT_TRUE(unit.contains(QStringLiteral("Description=Brevant-WinS\n")));
    EXPECT_TRUE(unit.contains(QStringLiteral("Type=notify\n")));
    EXPECT_TRUE(unit.contains(QStringLiteral("ExecStart=%1 --program-dir %2/")
                                  .arg(QFileInfo(ServiceProcess::executable()).absoluteFilePath(), program)))
        << unit.toStdString();
    EXPECT_TRUE(unit.contains(QStringLiteral("CAP_NET_BIND_SERVICE")));
    EXPECT_TRUE(unit.contains(QStringLiteral("\nLimitNOFILE=16384\n")));
    QString log = read_file(calls);
    EXPECT_TRUE(log.contains(QStringLiteral("daemon-reload")));
    EXPECT_TRUE(log.contains(QStringLiteral("enable BVWinService.service"))) << log.toStdString();

    ASSERT_EQ(run({QStringLiteral("--uninstall"), QStringLiteral("/silent")}), 0) << output.toStdString();
    EXPECT_FALSE(QFile::exists(units + QStringLiteral("/BVWinService.service")));
    log = read_file(calls);
    EXPECT_TRUE(log.contains(QStringLiteral("disable BVWinService.service"))) << log.toStdString();
}

} // namespace
