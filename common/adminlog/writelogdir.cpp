/*
 * Appends time-stamped lines to a daily administration log in a directory chosen under one
 * process-wide mutex. The directory is the path set by set_admin_log_path if any, else "log" under
 * the program directory from set_admin_log_dir, else "log" beside the running executable. The same
 * mutex guards both settings and each whole write, so lines from different threads never
 * interleave and a change of directory never lands in the middle of a line.
 */
#include "common/adminlog/writelogdir.h"

#include "common/logfile/log_format.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex& admin_log_mutex() {
    static QMutex mutex;
    return mutex;
}

QString& program_dir_setting() {
    static QString dir;
    return dir;
}

// The directory set by set_admin_log_path; empty while the program directory's "log" is used.
QString& log_path_setting() {
    static QString dir;
    return dir;
}

// Without a QCoreApplication the directory comes from the target of the Linux link /proc/self/exe.
QString executable_dir() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).absolutePath();
}

// The caller holds admin_log_mutex. Example: the program directory "/opt/bv" gives "/opt/bv/log/",
// while a set path is returned as it stands, without a separator added.
QString log_dir_locked() {
    if (!log_path_setting().isEmpty())
        return log_path_setting();
    QString base = program_dir_setting();
    if (base.isEmpty())
        base = executable_dir();
    QString dir = QDir(base).filePath(QStringLiteral("log"));
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

void set_admin_log_dir(const QString& programDir) {
    QMutexLocker lock(&admin_log_mutex());
    program_dir_setting() = programDir;
}

void set_admin_log_path(const QString& dir) {
    QMutexLocker lock(&admin_log_mutex());
    log_path_setting() = dir;
}

QString admin_log_dir() {
    QMutexLocker lock(&admin_log_mutex());
    return log_dir_locked();
}

void writelogdir(const QString& line) {
    try {
        QMutexLocker lock(&admin_log_mutex());
        const QDateTime now = QDateTime::currentDateTime();
        const QString dir = log_dir_locked();
        // A directory set as it stands gets its last level only; the program directory's "log"
        // is made whole.
        const bool made =
            log_path_setting().isEmpty() ? QDir().mkpath(dir) : QDir(dir).exists() || QDir().mkdir(dir);
        if (!made)
            return;
        // The file name carries today's date, so the first line after midnight starts a new file.
        QFile file(daily_log_file(dir, QStringLiteral("admin"), now.date()));
        // The file is opened and closed for each line, so no handle outlives a change of
        // directory.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        const QString text = log_line(now, line) + QLatin1Char('\n');
        file.write(text.toUtf8());
        file.close();
    } catch (...) {
        // The administration log never reports its own failures.
    }
}
