#pragma once
// The drop-folder watcher: other programs hand files to the service by dropping them into a
// folder. Every 2 s one scan looks at the folder's entries in the order the file system returns
// them, takes the first finished file, hands its content as Base64 with its bare name on
// (`ReceivedData`) and then moves it into the backup folder or deletes it. At most one file per
// scan; folders, other non-regular entries and empty files are skipped; every name counts.
//
// "In use": another process holds the file open, which a write lease reveals (it cannot be taken
// while any other descriptor is open). Where the file system gives no lease, a file counts as in
// use until its size and modification time are unchanged across two scans. A file in use ends the
// scan: the files behind it wait.
//
// A move into the backup folder never replaces a file there. A file that cannot be deleted is
// handed on once, then skipped (one "!! " line) while its name, size and modification time stay.
// A file that cannot be read, or one larger than 16 MiB, is never handed on nor removed: it is
// reported once and set aside the same way, and tried again once it changes.

#include "service/core/receiver.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class TFolderWatchThread : public TReceiver {
public:
    using LogFn = std::function<void(const QString&)>;
    using DataFn = std::function<void(const QString& filedata_base64, const QString& filename)>;

    TFolderWatchThread() = default;
    ~TFolderWatchThread() override; // stops first; "Destroy" above level 0

    // Set before start().
    QString Fdir;        // the watched folder; a trailing '/' is added when missing
    QString Fbackup_dir; // the backup folder; likewise
    bool Fbackup = false;
    int Fdebuglevel = 0;
    int Fscan_interval = 2; // seconds between two scans
    int Fsleep_msec = 200;
    LogFn LoggingData;
    DataFn ReceivedData;
    // Deletes one file; true when it is gone (replaceable for tests).
    std::function<bool(const QString& path)> remove_file = default_remove_file;
    // Reads one whole file; nullopt with the reason in `error` when it cannot (replaceable for
    // tests: a superuser reads any file).
    std::function<std::optional<QByteArray>(const QString& path, QString& error)> read_file =
        default_read_file;

    // Larger files are left where they are: their content is not read into memory.
    static constexpr qint64 max_file_bytes = 16 * 1024 * 1024;

    // --- TReceiver ---
    QString name() const override { return QStringLiteral("FolderWatchThread"); }
    void start() override;
    void stop() override;
    TServiceStatus status() const override;

    // One scan (the thread runs it every Fscan_interval seconds).
    void DoScan();

    static bool default_remove_file(const QString& path);
    static std::optional<QByteArray> default_read_file(const QString& path, QString& error);

private:
    struct TFileStamp {
        QString name;
        qint64 size = 0;
        qint64 mtime_ns = 0;
        bool operator==(const TFileStamp&) const = default;
    };
    enum class TUse { Free, InUse, Unknown };

    void Execute();
    void log(const QString& text) const;
    static QString with_separator(const QString& dir);
    static TUse held_by_another_process(const QString& path);
    bool in_use(const QString& path, const TFileStamp& stamp);
    std::optional<QString> file_to_base64(const QString& path, const TFileStamp& stamp);
    void backup_or_delete(const QString& path, const TFileStamp& stamp);
    void delete_file(const QString& path, const TFileStamp& stamp);
    void set_aside(const TFileStamp& stamp, const QString& line);
    bool skipped(const TFileStamp& stamp) const;

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool terminated_ = false;
    std::atomic<bool> running_{false};
    std::vector<TFileStamp> set_aside_;       // unreadable, too large, or handed on and undeletable
    std::optional<TFileStamp> last_unleased_; // the fallback's stamp of the scan before
};
