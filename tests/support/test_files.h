#pragma once
// Files of a test written, read and listed in one line each.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace test_files {

// Writes data whole; with perms the file gets exactly those permissions.
inline bool write_file(const QString& path, const QByteArray& data, QFileDevice::Permissions perms = {}) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        return false;
    f.close();
    return perms ? QFile::setPermissions(path, perms) : true;
}

// Writes data whole and then sets the file's modification time (no later write moves it).
inline bool write_file_modified(const QString& path, const QByteArray& data, const QDateTime& modified) {
    QFile f(path);
    return write_file(path, data) && f.open(QIODevice::ReadWrite) &&
           f.setFileTime(modified, QFileDevice::FileModificationTime);
}

// The whole file, empty when it cannot be read.
inline QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file's mode bits (permissions, set-id and sticky), -1 when it does not exist.
inline int mode_of(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Every entry below dir (hidden ones too), relative, sorted; symbolic links are not followed.
inline QStringList tree(const QString& dir) {
    QStringList out;
    const QDir d(dir);
    for (const QFileInfo& fi :
         d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        out << fi.fileName();
        if (fi.isDir() && !fi.isSymLink())
            for (const QString& sub : tree(fi.filePath()))
                out << fi.fileName() + u'/' + sub;
    }
    return out;
}

} // namespace test_files
