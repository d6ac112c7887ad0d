/*
 * Copies the program's files into a dated backup folder. create_backup picks and makes that
 * folder, then runs four patterns in turn. files_of lists the matches of one pattern, copy_files
 * skips names an earlier pattern already took through the shared copied set, and copy_one copies a
 * single file, databases through the SQLite backup call and the rest through QFile. A failure is
 * logged and makes the result false, but copying goes on.
 */
#include "admin/ui/service/backup.h"

#include "common/adminlog/writelogdir.h"
#include "common/schema/sqlite_backup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <functional>

namespace {

using TFileFilter = std::function<bool(const QFileInfo& file)>;

// The files of one pattern: regular files directly in dir (no links, no folders), in name order.
QFileInfoList files_of(const QString& dir, const QStringList& name_filters, const TFileFilter& keep) {
    QFileInfoList files;
    const QFileInfoList all =
        QDir(dir).entryInfoList(name_filters, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& file : all)
        if (keep(file))
            files << file;
    return files;
}

bool copy_one(const QFileInfo& file, const QString& target, bool database) {
    // target ends with "/", so the name appends directly.
    const QString to = target + file.fileName();
    QString error;
    bool ok = false;
    if (database) {
        ok = sqlite_backup_file(file.absoluteFilePath(), to, &error);
    } else {
        QFile source(file.absoluteFilePath());
        // QFile::copy does not overwrite, so a file already in the target fails here.
        ok = source.copy(to);
        if (!ok)
            error = source.errorString();
    }
    if (!ok)
        writelogdir(QStringLiteral("!! kopiere [%1] Fehler: %2").arg(file.absoluteFilePath(), error));
    return ok;
}

// One pattern: logs it, copies each of its files not copied before. False when one failed.
bool copy_files(const QString& program_dir, const QString& pattern, const QFileInfoList& files,
                const QString& target, bool database, QSet<QString>& copied) {
    writelogdir(QStringLiteral("kopiere [%1]->[%2]").arg(program_dir + pattern, target));
    bool ok = true;
    for (const QFileInfo& file : files) {
        // A file matching several patterns is copied once, under the first one: an executable
        // "x.so" goes under "*" and is skipped under "*.so".
        if (copied.contains(file.fileName()))
            continue;
        copied.insert(file.fileName());
        // copy_one comes first so that every file is still tried after a failure.
        ok = copy_one(file, target, database) && ok;
    }
    return ok;
}

} // namespace

bool create_backup(const QString& program_dir, const QString& backup_base) {
    const QDateTime now = QDateTime::currentDateTime();
    QString target = backup_base + now.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('/');

    if (!QFileInfo(backup_base).isDir()) {
        writelogdir(QStringLiteral("erzeuge Backup-Home-Verzeichnis [%1]").arg(backup_base));
        // The result of mkdir is not checked here; only the check on target below decides.
        QDir().mkdir(backup_base);
    }
    if (QFileInfo(target).exists()) {
        writelogdir(QStringLiteral("schon vorhanden, Backup-Verzeichnis [%1]").arg(target));
        // A second backup on the same day gets a folder with the time as well.
        target = backup_base + now.toString(QStringLiteral("yyyy-MM-dd-hhmmss")) + QLatin1Char('/');
        writelogdir(QStringLiteral("=> neues Backup-Verzeichnis [%1]").arg(target));
    } else {
        writelogdir(QStringLiteral("erzeuge aktuelles Backup-Verzeichnis [%1]").arg(target));
    }
    // QDir::mkdir makes one level only, so a missing backup_base leaves target unmade and the
    // check below ends the backup.
    QDir().mkdir(target);
    if (!QFileInfo(target).isDir()) {
        writelogdir(QStringLiteral("Backup-Verzeichnis [%1] nicht vorhanden, beende backup").arg(target));
        return false;
    }

    const auto any = [](const QFileInfo&) { return true; };
    QSet<QString> copied;
    // Only the databases go through the SQLite backup; every other pattern copies plainly.
    bool ok = copy_files(program_dir, QStringLiteral("*.mdb"),
                         files_of(program_dir, {QStringLiteral("*.mdb")}, any), target, true, copied);
    // Empty filters with an isExecutable test pick the program files.
    ok = copy_files(program_dir, QStringLiteral("*"),
                    files_of(program_dir, {}, [](const QFileInfo& f) { return f.isExecutable(); }), target,
                    false, copied) &&
         ok;
    ok = copy_files(program_dir, QStringLiteral("*.so"), files_of(program_dir, {QStringLiteral("*.so")}, any),
                    target, false, copied) &&
         ok;
    ok = copy_files(program_dir, QStringLiteral("*.ini"),
                    files_of(program_dir, {QStringLiteral("*.ini")}, any), target, false, copied) &&
         ok;
    return ok;
}
