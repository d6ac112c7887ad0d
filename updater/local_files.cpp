/*
 * Lists regular, non-empty files of one directory that are either named .so or executable by
 * anyone, each with its name and read version; programs come first, then libraries, each group in
 * case-insensitive name order.
 */
#include "updater/local_files.h"

#include "common/platform/file_version.h"

#include <QDir>
#include <QFileInfo>

QList<unit_updater::TUpdateFile> read_localfiles(const QString& dir) {
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    QList<unit_updater::TUpdateFile> programs;
    QList<unit_updater::TUpdateFile> libraries;
    for (const QFileInfo& fi : entries) {
        if (fi.isSymLink() || !fi.isFile() || fi.size() <= 0)
            continue;
        // A .so file counts as a library even when it is executable.
        const bool library = fi.fileName().endsWith(QLatin1String(".so"));
        const bool executable =
            fi.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        if (!library && !executable)
            continue;
        unit_updater::TUpdateFile f;
        f.filename = fi.fileName();
        f.fileversion = get_file_version(fi.filePath()).toString();
        (library ? libraries : programs).append(f);
    }
    return programs + libraries;
}
