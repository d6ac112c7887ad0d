#include "service/receivers/folderwatch/backup_move.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString errno_text(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Copy next to the target, hard-link it to the target name (link never replaces), drop the copy.
bool copy_and_link(const QString& from, const QString& to, QString* error) {
    const QString temp = QFileInfo(to).absolutePath() + QStringLiteral("/.bvwins-move-") +
                         QString::number(::getpid()) + QLatin1Char('-') + QFileInfo(to).fileName();
    QFile::remove(temp);
    if (!QFile::copy(from, temp)) {
        if (error)
            *error = QStringLiteral("copy failed");
        return false;
    }
    const QByteArray t = QFile::encodeName(temp);
    const QByteArray d = QFile::encodeName(to);
    const bool linked = ::link(t.constData(), d.constData()) == 0;
    const int link_error = errno;
    ::unlink(t.constData());
    if (!linked) {
        if (error)
            *error = errno_text(link_error);
        return false;
    }
    ::unlink(QFile::encodeName(from).constData());
    return true;
}

} // namespace

bool move_no_replace(const QString& from, const QString& to, QString* error) {
    const QByteArray f = QFile::encodeName(from);
    const QByteArray t = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return true;
    const int e = errno;
    // Another file system, or one that cannot refuse to replace: copy and link instead.
    if (e == EXDEV || e == EINVAL || e == ENOSYS)
        return copy_and_link(from, to, error);
    if (error)
        *error = errno_text(e);
    return false;
}
