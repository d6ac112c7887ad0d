#pragma once
// One update cycle of the updater, from the check to the last deleted archive: lists the local
// program files, asks the update server for newer ones, downloads every archive offered into
// temp/, runs the alarm-service cycle for "bvwins.zip" and unpacks the others into the program
// directory. Runs in the updater's worker thread; blocks while it works.

#include "common/update/update_file.h"
#include "updater/upgrade_schedule.h"
#include "updater/upgrade_settings.h"

#include <QList>
#include <atomic>
#include <functional>

class TUpgradeCycle {
public:
    using Log = std::function<void(const QString&)>;

    // program_dir with its trailing '/'. A set abort flag ends a transfer under way and the cycle
    // before its alarm-service cycle; once that has stopped the alarm service it runs to its end.
    TUpgradeCycle(QString program_dir, TUpgradeSettings settings, TUpdateTiming timing, Log log,
                  const std::atomic<bool>& abort);

    // A further CA file to trust for HTTPS (BVWINS_CA_FILE).
    void set_ca_file(const QString& ca_file) { ca_file_ = ca_file; }

    // The cycle after "Update-Prüfung". True when it ran to its end; false when a failure ended it
    // (logged with "!!! ") or it was aborted.
    bool run();

    // The alarm service and the program that installs it.
    static constexpr const char* alarm_service = "BVWinService";
    static constexpr const char* alarm_program = "BVWinS";
    static constexpr const char* alarm_archive = "bvwins.zip";

private:
    void read_localfiles();
    bool request_updatefiles();
    bool filedownload(const QString& url, const QString& name);
    QString get_tempdir() const;
    void alarm_service_cycle(const TUpdateFile& entry);
    bool unpack(const QString& archive);
    void delete_archive(const QString& archive);
    void run_alarm_program(const QString& first, const QString& second);
    void log_proxy();
    bool aborted() const { return abort_.load(); }

    QString program_dir_;
    TUpgradeSettings settings_;
    TUpdateTiming timing_;
    Log log_;
    const std::atomic<bool>& abort_;
    QString ca_file_;
    QList<TUpdateFile> localfileList;
    QList<TUpdateFile> updatefileList;
};
