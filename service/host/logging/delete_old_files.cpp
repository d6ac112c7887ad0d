/*
 * Computes a cut-off days before now, lists the matching files including hidden and system ones,
 * and tries to remove each non-empty file not newer than the cut-off, counting attempts, not
 * successes.
 */
#include "service/host/logging/delete_old_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

int delete_old_files(const QString& dir, const QString& pattern, double days, const QDateTime& now,
                     const std::function<void(const QString& message)>& on_error) {
    // For example, 1.5 days gives 129600000 ms, a cut-off 36 hours before now.
    const QDateTime limit = now.addMSecs(static_cast<qint64>(-days * 86400000.0));
    const QFileInfoList files = QDir(dir).entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System);
    int count = 0;
    for (const QFileInfo& fi : files) {
        if (!fi.isFile() || fi.size() == 0 || fi.lastModified() > limit)
            continue;
        ++count;
        QFile f(fi.absoluteFilePath());
        if (!f.remove() && on_error)
            on_error(QStringLiteral("%1: %2").arg(fi.fileName(), f.errorString()));
    }
    return count;
}
