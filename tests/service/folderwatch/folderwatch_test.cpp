// The drop-folder watcher on real files: one scan at a time (DoScan), in the folder's own order,
// with a file held open by a child process, a backup folder with a clash and one on another file
// system (/dev/shm), and a file that cannot be deleted.

#include "service/receivers/folderwatch/backup_move.h"
#include "service/receivers/folderwatch/folderwatch_thread.h"
#include "tests/support/deadline.h"
#include "tests/support/qt_print.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

namespace {

void write_file(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
}

QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A watcher over a fresh drop folder; its lines and the files it handed on are collected.
struct WatchRig {
    explicit WatchRig(const QString& backup_root = QString())
        : backup(backup_root.isEmpty() ? QDir::tempPath() + QStringLiteral("/bvwins-backup-XXXXXX")
                                       : backup_root + QStringLiteral("/bvwins-backup-XXXXXX")) {
        watcher.Fdir = drop.path();
        watcher.Fbackup_dir = backup.path();
        watcher.Fdebuglevel = 1;
        watcher.LoggingData = [this](const QString& line) {
            QMutexLocker lock(&mutex);
            lines << line;
        };
        watcher.ReceivedData = [this](const QString& data, const QString& name) {
            QMutexLocker lock(&mutex);
            handed << name + QLatin1Char('=') + data;
        };
    }
    QString in_drop(const QString& name) const { return drop.path() + QLatin1Char('/') + name; }
    QString in_backup(const QString& name) const { return backup.path() + QLatin1Char('/') + name; }
    QStringList take_log() {
        QMutexLocker lock(&mutex);
        return std::exchange(lines, {});
    }
    QStringList take_handed() {
        QMutexLocker lock(&mutex);
        return std::exchange(handed, {});
    }

    QTemporaryDir drop;
    QTemporaryDir backup;
    QMutex mutex;
    QStringList lines;
    QStringList handed;
    TFolderWatchThread watcher; // last: it ends before the lists go
};

// Empty files, folders and other entries are never taken nor touched; a name without a dot is
// taken; the content goes on as Base64 with padding; without backup the file is deleted.
TEST(FolderWatch, OneScanTakesTheFirstFinishedFile) {
    WatchRig rig;
    write_file(rig.in_drop("leer.txt"), "");
    ASSERT_TRUE(QDir(rig.drop.path()).mkdir("unterordner"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(rig.in_drop("fifo")).constData(), 0600), 0);
    rig.watcher.DoScan();
    EXPECT_EQ(rig.take_log(), QStringList{"DoScan"});
    EXPECT_TRUE(rig.take_handed().isEmpty());

    write_file(rig.in_drop("meldung"), "ab");
    rig.watcher.DoScan();
    EXPECT_EQ(rig.take_handed(), QStringList{"meldung=YWI="});
    EXPECT_EQ(rig.take_log(), QStringList({"DoScan", "gefunden: [" + rig.in_drop("meldung") + "]",
                                           "validFileName [meldung]", "Lösche [meldung]"}));
    EXPECT_FALSE(QFile::exists(rig.in_drop("meldung")));
    EXPECT_TRUE(QFile::exists(rig.in_drop("leer.txt")));
    EXPECT_TRUE(QFile::exists(rig.in_drop("unterordner")));
    EXPECT_TRUE(QFile::exists(rig.in_drop("fifo")));
}

TEST(FolderWatch, OneFilePerScanAndAMissingFolderFindsNothing) {
    WatchRig rig;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        write_file(rig.in_drop(name), name);
    QStringList all;
    for (int scan = 1; scan <= 3; ++scan) {
        rig.watcher.DoScan();
        const QStringList handed = rig.take_handed();
        EXPECT_EQ(handed.size(), 1) << "scan " << scan;
        all << handed;
    }
    all.sort();
    EXPECT_EQ(all, QStringList({"a.txt=YS50eHQ=", "b.txt=Yi50eHQ=", "c.txt=Yy50eHQ="}));

    rig.watcher.Fdir = rig.drop.path() + QStringLiteral("/fehlt/");
    rig.take_log();
    rig.watcher.DoScan();
    EXPECT_EQ(rig.take_log(), QStringList{"DoScan"});
}

// A file another process holds open is in use: the scan ends there and the files behind it wait;
// once it is closed it is taken.
TEST(FolderWatch, FileHeldOpenByAnotherProcessWaitsAndHoldsUpTheRest) {
    WatchRig rig;
    for (const char* name : {"offen.dat", "a.dat", "b.dat", "c.dat"})
        write_file(rig.in_drop(name), name);
    QProcess holder;
    holder.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\"; echo bereit; exec sleep 600"),
                  rig.in_drop("offen.dat")});
    ASSERT_TRUE(holder.waitForReadyRead(test_deadline(10000)));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("bereit"));

    // The folder's own order decides which files come before the one in use.
    const QStringList order = QDir(rig.drop.path()).entryList(QDir::Files, QDir::Unsorted);
    const QStringList before = order.mid(0, order.indexOf("offen.dat"));
    QStringList handed;
    for (int scan = 0; scan < before.size() + 2; ++scan) {
        rig.watcher.DoScan();
        handed << rig.take_handed();
    }
    for (QString& h : handed)
        h = h.section(u'=', 0, 0);
    EXPECT_EQ(handed, before);
    EXPECT_EQ(rig.take_log().filter("Datei in Benutzung...").size(), 2);

    holder.kill();
    holder.waitForFinished();
    handed.clear();
    for (int scan = 0; scan < order.size() - before.size(); ++scan) {
        rig.watcher.DoScan();
        handed << rig.take_handed();
    }
    EXPECT_EQ(handed.size(), order.size() - before.size());
    EXPECT_EQ(handed.first(), QStringLiteral("offen.dat=b2ZmZW4uZGF0"));
    EXPECT_TRUE(rig.take_log().filter("Datei in Benutzung").isEmpty());
}

// The backup never replaces an older backup of the same name: the new file is handed on and
// deleted; without a clash it is moved, also onto another file system.
TEST(FolderWatch, BackupMovesWithoutReplacing) {
    struct Case {
        const char* what;
        QString backup_root;
    };
    const Case cases[] = {{"same file system", QString()}, {"other file system", QStringLiteral("/dev/shm")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WatchRig rig(c.backup_root);
        ASSERT_TRUE(rig.backup.isValid());
        rig.watcher.Fbackup = true;
        write_file(rig.in_backup("x.txt"), "alt");
        write_file(rig.in_drop("x.txt"), "neu");
        rig.watcher.DoScan();
        EXPECT_EQ(rig.take_handed(), QStringList{"x.txt=bmV1"});
        const QStringList log = rig.take_log();
        EXPECT_TRUE(log.contains("Backup der Datei [x.txt]"));
        EXPECT_TRUE(log.contains("Error Backup der Datei [x.txt], lösche Datei"))
            << log.join('\n').toStdString();
        EXPECT_EQ(read_file(rig.in_backup("x.txt")), QByteArray("alt"));
        EXPECT_FALSE(QFile::exists(rig.in_drop("x.txt")));

        write_file(rig.in_drop("y.txt"), "inhalt");
        rig.watcher.DoScan();
        EXPECT_EQ(rig.take_handed(), QStringList{"y.txt=aW5oYWx0"});
        EXPECT_TRUE(rig.take_log().filter("Error Backup").isEmpty());
        EXPECT_EQ(read_file(rig.in_backup("y.txt")), QByteArray("inhalt"));
        EXPECT_FALSE(QFile::exists(rig.in_drop("y.txt")));
        // No helper copy is left behind.
        EXPECT_EQ(QDir(rig.backup.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"x.txt", "y.txt"}));
    }
}

TEST(FolderWatch, MoveNoReplaceAcrossFileSystemsKeepsAnExistingTarget) {
    QTemporaryDir here;
    QTemporaryDir shm(QStringLiteral("/dev/shm/bvwins-move-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    write_file(here.path() + "/a", "eins");
    write_file(shm.path() + "/a", "zwei");
    QString error;
    EXPECT_FALSE(move_no_replace(here.path() + "/a", shm.path() + "/a", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(read_file(shm.path() + "/a"), QByteArray("zwei"));
    EXPECT_EQ(read_file(here.path() + "/a"), QByteArray("eins"));
}

// A file that cannot be deleted is handed on once, reported once, and skipped while it stays the
// same, so the files behind it are still taken; once it changes it is handed on again.
TEST(FolderWatch, UndeletableFileIsHandedOnOnceAndDoesNotStarve) {
    WatchRig rig;
    const QString stuck = rig.in_drop("klemmt.txt");
    rig.watcher.remove_file = [&](const QString& path) {
        return path == stuck ? false : TFolderWatchThread::default_remove_file(path);
    };
    write_file(stuck, "fest");
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        write_file(rig.in_drop(name), "x");

    std::map<QString, int> times;
    for (int scan = 0; scan < 6; ++scan) {
        rig.watcher.DoScan();
        for (const QString& h : rig.take_handed())
            ++times[h.section(u'=', 0, 0)];
    }
    EXPECT_EQ(times, (std::map<QString, int>{{"a.txt", 1}, {"b.txt", 1}, {"c.txt", 1}, {"klemmt.txt", 1}}));
    EXPECT_EQ(rig.take_log().filter("!! ").size(), 1);
    EXPECT_TRUE(QFile::exists(stuck));

    write_file(stuck, "geändert");
    rig.watcher.DoScan();
    EXPECT_EQ(rig.take_handed().size(), 1);
}

// A file that cannot be read is neither handed on nor removed: one line, the files behind it are
// still taken, and once it changes it is read again. A file over 16 MiB is left alone likewise.
TEST(FolderWatch, UnreadableOrOversizedFileIsKeptAndReportedOnce) {
    WatchRig rig;
    const QString locked = rig.in_drop("gesperrt.txt");
    const QString big = rig.in_drop("gross.bin");
    bool readable = false;
    rig.watcher.read_file = [&](const QString& path, QString& error) -> std::optional<QByteArray> {
        if (path == locked && !readable) {
            error = QStringLiteral("Keine Berechtigung");
            return std::nullopt;
        }
        return TFolderWatchThread::default_read_file(path, error);
    };
    write_file(locked, "inhalt");
    write_file(rig.in_drop("a.txt"), "x");
    {
        QFile f(big); // sparse: no 16 MiB on disk
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(TFolderWatchThread::max_file_bytes + 1));
    }

    QStringList handed;
    for (int scan = 0; scan < 6; ++scan) {
        rig.watcher.DoScan();
        handed << rig.take_handed();
    }
    EXPECT_EQ(handed, QStringList{"a.txt=eA=="});
    const QStringList log = rig.take_log();
    EXPECT_EQ(log.filter("Fehler FileToBase64:[Keine Berechtigung]").size(), 1)
        << log.join(u'\n').toStdString();
    EXPECT_EQ(log.filter("!! Datei größer als 16 MiB, bleibt liegen [gross.bin]").size(), 1)
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.filter("Lösche [gesperrt.txt]").isEmpty());
    EXPECT_EQ(read_file(locked), QByteArray("inhalt"));
    EXPECT_TRUE(QFile::exists(big));

    readable = true;
    write_file(locked, "inhalt2");
    for (int scan = 0; scan < 2 && handed.size() < 2; ++scan) {
        rig.watcher.DoScan();
        handed << rig.take_handed();
    }
    EXPECT_EQ(handed, QStringList({"a.txt=eA==", "gesperrt.txt=aW5oYWx0Mg=="}));
    EXPECT_FALSE(QFile::exists(locked));
    EXPECT_TRUE(QFile::exists(big));
}

// The thread scans on its own until stopped.
TEST(FolderWatch, ThreadScansUntilStopped) {
    WatchRig rig;
    rig.watcher.Fscan_interval = 0;
    rig.watcher.Fsleep_msec = 20;
    write_file(rig.in_drop("z"), "z");
    rig.watcher.start();
    QDeadlineTimer deadline(test_deadline(10000));
    QStringList handed;
    while (handed.isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(20);
        handed = rig.take_handed();
    }
    rig.watcher.stop();
    EXPECT_EQ(handed, QStringList{"z=eg=="});
    const QStringList log = rig.take_log();
    EXPECT_EQ(log.first(), QStringLiteral("Execute"));
    EXPECT_EQ(log.last(), QStringLiteral("DoTerminate"));
}

} // namespace
