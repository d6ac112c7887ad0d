#pragma once
// The pending-update count for the periodic status report: a first search about 21 s after the
// start, then one every Fretry_seconds (8 h). Titles matching the ignore expression (intelligence
// and antivirus definition updates) are logged and not counted. A failed search keeps the last
// count. Everything runs in the thread of its own, the FileCount event included; between searches
// it sleeps until the next one is due.

#include "service/core/receiver.h"
#include "service/receivers/update_search/update_source.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class TWindowsUpdateSearchThread : public TReceiver {
public:
    using LogFn = std::function<void(const QString&)>;
    using CountFn = std::function<void(int)>;

    explicit TWindowsUpdateSearchThread(std::unique_ptr<TUpdateSource> source);
    ~TWindowsUpdateSearchThread() override;

    // Set before start().
    int Fretry_seconds = 28800;
    int Fdelay = 20;
    int Fdebug_level = 0;
    LogFn Logging;
    CountFn FileCount;

    // --- TReceiver ---
    QString name() const override { return QStringLiteral("WindowsUpdateSearchThread"); }
    void start() override;
    void stop() override; // ends a search under way
    TServiceStatus status() const override;

    // One search: logs, counts, raises FileCount; the count of the last good search.
    void GetListNotInstalledUpdates();
    int required_updates() const { return Frequired_updates.load(); }

private:
    void Execute();
    void log(const QString& text) const;

    std::unique_ptr<TUpdateSource> source_;
    std::atomic<int> Frequired_updates{0};
    QDateTime Fstarttime = QDateTime::currentDateTime();
    std::optional<QDateTime> Flastchecktime;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool terminated_ = false;
};
