/*
 * Lists the update-relevant files of one directory, with a version from get_file_version for each:
 * a ".so" suffix makes a file a library, and any execute bit makes it a program.
 */
#include "common/update/local_files.h"

#include "common/platform/file_version.h"

#include <QDir>
#include <QFileInfo>

QList<TUpdateFile> read_localfiles(const QString& dir) {
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    QList<TUpdateFile> programs;
    QList<TUpdateFile> libraries;
    for (const QFileInfo& fi : entries) {
        if (fi.isSymLink() || !fi.isFile() || fi.size() <= 0)
            continue;
        // The suffix test is case-sensitive, and the choice below asks this flag first, so an
        // executable library goes to the libraries only.
        const bool library = fi.fileName().endsWith(QLatin1String(".so"));
        const bool executable =
            fi.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        if (!library && !executable)
            continue;
        TUpdateFile f;
        f.FileName = fi.fileName();
        f.FileVersion = get_file_version(fi.filePath()).toString();
        (library ? libraries : programs).append(f);
    }
    // Programs come first, then libraries, and each group keeps the listing's case-insensitive
    // name order.
    return programs + libraries;
}
