/*
 * Runs the drop-folder watcher on its own std::thread. start() adds the trailing separator to both
 * folders and launches Execute. Execute calls DoScan once per Fscan_interval and otherwise waits
 * on a condition variable in Fsleep_msec slices, so stop() can wake it. DoScan first forgets
 * set-aside stamps whose file changed, then picks the first eligible entry. It checks whether that
 * file is in use, reads it as Base64 and hands it to ReceivedData, then backs it up or deletes it.
 * terminated_ is shared with stop() under mutex_.
 */
#include "service/receivers/folderwatch/folderwatch_thread.h"

#include "common/text/log_safe.h"
#include "service/receivers/folderwatch/backup_move.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TFolderWatchThread::~TFolderWatchThread() {
    // Joins the thread before the members go away, because Execute uses this object's fields and
    // hooks.
    stop();
    if (Fdebuglevel > 0)
        log(QStringLiteral("Destroy"));
}

void TFolderWatchThread::log(const QString& text) const {
    if (LoggingData)
        LoggingData(text);
}

QString TFolderWatchThread::with_separator(const QString& dir) {
    return dir.isEmpty() || dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

bool TFolderWatchThread::default_remove_file(const QString& path) {
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

void TFolderWatchThread::start() {
    // A second start() while the thread exists does nothing.
    if (thread_.joinable())
        return;
    Fdir = with_separator(Fdir);
    Fbackup_dir = with_separator(Fbackup_dir);
    running_.store(true);
    thread_ = std::thread([this] { Execute(); });
}

void TFolderWatchThread::stop() {
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so the waiting thread cannot miss the change between its predicate
        // check and its wait.
        terminated_ = true;
    }
    wake_.notify_all();
    thread_.join();
    running_.store(false);
    if (Fdebuglevel > 0)
        log(QStringLiteral("DoTerminate"));
}

TServiceStatus TFolderWatchThread::status() const {
    return running_.load() ? stONLINE : stOFFLINE;
}

void TFolderWatchThread::Execute() {
    if (Fdebuglevel > 0)
        log(QStringLiteral("Execute"));
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> last_scan;
    std::unique_lock lock(mutex_);
    while (!terminated_) {
        const auto now = Clock::now();
        // Scans at once on the first pass, then once Fscan_interval seconds have passed since the
        // last scan began. With the defaults, 2 s and 200 ms, that is about ten wakes per scan.
        if (!last_scan || now - *last_scan >= std::chrono::seconds(Fscan_interval)) {
            // Unlocked during the scan so stop() can set terminated_ without waiting for file I/O;
            // the flag is seen at the next wait.
            lock.unlock();
            DoScan();
            lock.lock();
            last_scan = now;
        }
        wake_.wait_for(lock, std::chrono::milliseconds(Fsleep_msec), [this] { return terminated_; });
    }
}

void TFolderWatchThread::DoScan() {
    log(QStringLiteral("DoScan"));
    const QString dir = with_separator(Fdir);
    // A file set aside that changed or went away is forgotten.
    std::erase_if(set_aside_, [&dir](const TFileStamp& s) {
        struct stat st {};
        return ::stat(QFile::encodeName(dir + s.name).constData(), &st) != 0 || st.st_size != s.size ||
               qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec != s.mtime_ns;
    });
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    if (!d)
        return;
    std::optional<TFileStamp> found;
    while (const dirent* entry = ::readdir(d)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        struct stat st {};
        // stat follows symbolic links, so a link to a regular non-empty file is taken like the
        // file itself.
        if (::stat(QFile::encodeName(dir + name).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_size == 0)
            continue;
        const TFileStamp stamp{name, st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
        if (skipped(stamp))
            continue;
        found = stamp;
        // Only the first eligible entry per scan, in the order readdir gives, which is neither by
        // name nor by age.
        break;
    }
    ::closedir(d);
    if (!found)
        return;

    const QString path = dir + found->name;
    log(QStringLiteral("gefunden: [%1]").arg(log_safe(path)));
    if (Fdebuglevel > 0)
        log(QStringLiteral("validFileName [%1]").arg(log_safe(found->name)));
    // An in-use file ends the scan without trying later entries; it is looked at again next scan.
    if (in_use(path, *found)) {
        log(QStringLiteral("Datei in Benutzung..."));
        return;
    }
    const std::optional<QString> data = file_to_base64(path, *found);
    if (!data)
        return; // kept: nothing was handed on
    // With no ReceivedData set the content is dropped, yet the file is still backed up or deleted.
    if (ReceivedData)
        ReceivedData(*data, found->name);
    backup_or_delete(path, *found);
}

bool TFolderWatchThread::skipped(const TFileStamp& stamp) const {
    return std::find(set_aside_.begin(), set_aside_.end(), stamp) != set_aside_.end();
}

void TFolderWatchThread::set_aside(const TFileStamp& stamp, const QString& line) {
    // Reported once: skipped, without holding up the files behind it, until it changes.
    set_aside_.push_back(stamp);
    log(line);
}

TFolderWatchThread::TUse TFolderWatchThread::held_by_another_process(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return TUse::Unknown;
    TUse use = TUse::Free;
    // The lease is released at once when granted. EAGAIN means another descriptor is open; any
    // other failure gives Unknown, and the stamp fallback decides.
    if (::fcntl(fd, F_SETLEASE, F_WRLCK) == 0)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    else
        use = errno == EAGAIN ? TUse::InUse : TUse::Unknown;
    ::close(fd);
    return use;
}

bool TFolderWatchThread::in_use(const QString& path, const TFileStamp& stamp) {
    switch (held_by_another_process(path)) {
    case TUse::Free:
        // A definite answer clears the fallback's stamp, so a later Unknown needs two fresh scans.
        last_unleased_.reset();
        return false;
    case TUse::InUse:
        last_unleased_.reset();
        return true;
    case TUse::Unknown:
        break;
    }
    // No lease here: finished once its size and modification time held still for a scan.
    const bool settled = last_unleased_ && *last_unleased_ == stamp;
    last_unleased_ = stamp;
    return !settled;
}

std::optional<QByteArray> TFolderWatchThread::default_read_file(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    QByteArray content;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0) {
            error = file.errorString();
            return std::nullopt;
        }
        if (n == 0)
            return content;
        // Checked again while reading because the file may have grown since stat; no more than
        // max_file_bytes is ever held.
        if (content.size() + n > max_file_bytes) {
            error = QStringLiteral("größer als 16 MiB");
            return std::nullopt;
        }
        content.append(buffer, n);
    }
}

std::optional<QString> TFolderWatchThread::file_to_base64(const QString& path, const TFileStamp& stamp) {
    // Set aside without reading, so the file stays in the folder and is not reported again until
    // its size or time changes.
    if (stamp.size > max_file_bytes) {
        set_aside(stamp,
                  QStringLiteral("!! Datei größer als 16 MiB, bleibt liegen [%1]").arg(log_safe(stamp.name)));
        return std::nullopt;
    }
    QString error;
    const std::optional<QByteArray> content = read_file(path, error);
    if (!content) {
        set_aside(stamp, QStringLiteral("Fehler FileToBase64:[") + log_safe(error) + QLatin1Char(']'));
        return std::nullopt;
    }
    // Base64 text is pure ASCII, so fromLatin1 keeps it unchanged.
    return QString::fromLatin1(content->toBase64());
}

void TFolderWatchThread::backup_or_delete(const QString& path, const TFileStamp& stamp) {
    if (Fbackup) {
        log(QStringLiteral("Backup der Datei [%1]").arg(log_safe(stamp.name)));
        // Fails when a file of that name is already in the backup folder; the new file is then
        // deleted, and the backup keeps the older copy.
        if (move_no_replace(path, with_separator(Fbackup_dir) + stamp.name))
            return;
        log(QStringLiteral("Error Backup der Datei [%1], lösche Datei").arg(log_safe(stamp.name)));
    } else {
        log(QStringLiteral("Lösche [%1]").arg(log_safe(stamp.name)));
    }
    delete_file(path, stamp);
}

void TFolderWatchThread::delete_file(const QString& path, const TFileStamp& stamp) {
    if (remove_file(path))
        return;
    // Handed on once: it is not handed on again until it changes.
    set_aside(stamp,
              QStringLiteral("!! Datei nicht löschbar, wird übersprungen [%1]").arg(log_safe(stamp.name)));
}
