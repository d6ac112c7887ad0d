/*
 * Plans and performs the unpacking of a zip archive with libzip. scan_zip and extract_zip walk the
 * entries in the same order. Each entry's stored name and symlink flag, read by entry_info, go to
 * plan_zip_entry, so the names a scan lists are the ones extraction writes. Extraction writes each
 * accepted entry through write_entry and stops at the first one that cannot be written. Refused
 * entries are only reported, and TZip discards the archive handle on every return path.
 */
#include "common/archive/zip_extract.h"

#include "common/text/log_safe.h"
#include "common/update/file_names.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using TZip = std::unique_ptr<zip_t, ZipCloser>;

QString errno_text(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// The libzip error code of a failed open is turned into text through a zip_error_t, which must be
// initialized before and finalized after the lookup. ZIP_CHECKCONS makes the open reject an
// archive whose structure is inconsistent.
TZip open_zip(const QString& archive, QString* error) {
    int code = 0;
    const QByteArray path = QFile::encodeName(archive);
    zip_t* z = zip_open(path.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        *error = QStringLiteral("%1: %2").arg(archive, QString::fromUtf8(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
    }
    return TZip(z);
}

struct TEntryInfo {
    QString name;
    bool symlink = false;
    int mode = -1; // Unix permission bits (rwx), -1 when the entry carries none
};

TEntryInfo entry_info(zip_t* z, zip_uint64_t index) {
    TEntryInfo info;
    info.name = QString::fromUtf8(zip_get_name(z, index, ZIP_FL_ENC_GUESS));
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
        // On Unix the high 16 bits of the external attributes hold st_mode: an executable regular
        // file with 0100755 gives symlink false and mode 0755. A zero mode means none was stored,
        // so mode stays -1 and write_entry falls back.
        const mode_t mode = attributes >> 16;
        info.symlink = S_ISLNK(mode);
        if (mode != 0)
            info.mode = int(mode & 0777);
    }
    return info;
}

QString refused_line(const QString& name, const QString& reason) {
    return QStringLiteral("!! unzip: Eintrag abgelehnt [%1]: %2").arg(log_safe(name), reason);
}

// Writes one entry to a temporary file in dir and renames it over dir + name.
bool write_entry(zip_t* z, zip_uint64_t index, const QString& dir, const QString& name, int mode,
                 QString* error) {
    const QString target = dir + name;
    if (mode < 0) {
        struct stat st {};
        mode = ::stat(QFile::encodeName(target).constData(), &st) == 0 ? int(st.st_mode & 0777) : 0644;
    }
    // The temporary file lies in the target directory, so the final rename stays within one file
    // system and replaces the target in one step. mkstemp fills in the six X and creates the file
    // exclusively.
    QByteArray temp = QFile::encodeName(dir + QLatin1Char('.') + name + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        *error = QStringLiteral("%1: %2").arg(target, errno_text(errno));
        return false;
    }
    bool ok = true;
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(z, index, 0));
    if (!in) {
        *error = QStringLiteral("%1: %2").arg(name, QString::fromUtf8(zip_strerror(z)));
        ok = false;
    }
    char buffer[64 * 1024];
    while (ok) {
        const zip_int64_t n = zip_fread(in.get(), buffer, sizeof(buffer));
        if (n < 0) {
            *error = QStringLiteral("%1: %2").arg(name, QString::fromUtf8(zip_file_strerror(in.get())));
            ok = false;
            break;
        }
        if (n == 0)
            break;
        // write may take fewer bytes than asked, so the loop resumes at the offset reached. It
        // retries after a signal interruption and treats a zero-byte write as a failure.
        for (zip_int64_t done = 0; done < n;) {
            const ssize_t w = ::write(fd, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                *error = QStringLiteral("%1: %2").arg(target, errno_text(errno));
                ok = false;
                break;
            }
            done += w;
        }
    }
    // Permissions are set and the data flushed to disk before the rename, so the target name never
    // points at an incomplete file.
    if (ok && (::fchmod(fd, mode_t(mode)) != 0 || ::fsync(fd) != 0)) {
        *error = QStringLiteral("%1: %2").arg(target, errno_text(errno));
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        *error = QStringLiteral("%1: %2").arg(target, errno_text(errno));
        ok = false;
    }
    if (ok && ::rename(temp.constData(), QFile::encodeName(target).constData()) != 0) {
        *error = QStringLiteral("%1: %2").arg(target, errno_text(errno));
        ok = false;
    }
    // On any failure the temporary file is removed and the target is left as it was.
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}

} // namespace

TZipEntryPlan plan_zip_entry(const QString& stored_name, bool symlink) {
    // Archives made on Windows may separate their paths with backslashes.
    QString name = stored_name;
    name.replace(u'\\', u'/');
    // Refuses both Unix absolute paths and drive-letter paths such as C:/prog. The ".." test comes
    // before the directory test, so a directory entry like a/../ is refused rather than skipped.
    if (name.startsWith(u'/') || (name.size() >= 2 && name[1] == u':'))
        return {TZipEntryPlan::Refuse, QStringLiteral("absoluter Pfad")};
    const QStringList parts = name.split(u'/');
    if (parts.contains(QStringLiteral("..")))
        return {TZipEntryPlan::Refuse, QStringLiteral("\"..\" im Pfad")};
    if (symlink)
        return {TZipEntryPlan::Refuse, QStringLiteral("symbolischer Link")};
    if (name.endsWith(u'/'))
        return {TZipEntryPlan::Skip, {}};
    // Only the last component is kept: dir\sub\prog.bin becomes dir/sub/prog.bin and plans Extract
    // with prog.bin. A nonempty result from plain_file_name_problem becomes the refusal reason.
    const QString base = parts.last();
    if (const QString problem = plain_file_name_problem(base); !problem.isEmpty())
        return {TZipEntryPlan::Refuse, problem};
    return {TZipEntryPlan::Extract, base};
}

TZipScan scan_zip(const QString& archive) {
    TZipScan scan;
    const TZip z = open_zip(archive, &scan.error);
    if (!z)
        return scan;
    scan.opened = true;
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    // Two entries with the same base name both appear in targets; extraction writes both, and the
    // later one replaces the earlier.
    for (zip_int64_t i = 0; i < count; ++i) {
        const TEntryInfo info = entry_info(z.get(), zip_uint64_t(i));
        const TZipEntryPlan plan = plan_zip_entry(info.name, info.symlink);
        if (plan.kind == TZipEntryPlan::Refuse)
            scan.refused << refused_line(info.name, plan.target);
        else if (plan.kind == TZipEntryPlan::Extract)
            scan.targets << plan.target;
    }
    return scan;
}

bool extract_zip(const QString& archive, const QString& target_dir,
                 const std::function<void(const QString&)>& log, QString* error) {
    const TZip z = open_zip(archive, error);
    if (!z)
        return false;
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const TEntryInfo info = entry_info(z.get(), zip_uint64_t(i));
        const TZipEntryPlan plan = plan_zip_entry(info.name, info.symlink);
        if (plan.kind == TZipEntryPlan::Refuse) {
            log(refused_line(info.name, plan.target));
            continue;
        }
        if (plan.kind == TZipEntryPlan::Skip)
            continue;
        // The first write failure ends the extraction with *error already set by write_entry;
        // later entries are not attempted.
        if (!write_entry(z.get(), zip_uint64_t(i), target_dir, plan.target, info.mode, error))
            return false;
    }
    return true;
}
