#pragma once
// The updater service: reads its settings, keeps the update timer and runs each update cycle in
// a worker thread of its own, so that the main thread stays free for the stop signal. One cycle
// at a time; the timer is off while it runs.

#include "updater/upgrade_schedule.h"
#include "updater/upgrade_settings.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>

class QThread;
class TSystemdNotifier;

class TBVWinUpgradeService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* service_name = "BVWinUpgradeService";
    static constexpr const char* display_name = "Brevant-Upgrade";
    // The unit's Description= (a unit has one description).
    static constexpr const char* description = "Updater für Brevant-WinS";

    // program_dir with its trailing '/'; program_file: the updater's own program file.
    TBVWinUpgradeService(QString program_dir, QString program_file, TUpdateTiming timing,
                         QObject* parent = nullptr);
    ~TBVWinUpgradeService() override;

    // Lines also go to standard error (the foreground run).
    void set_echo_stderr(bool on) { echo_stderr_ = on; }
    void set_notifier(TSystemdNotifier* notifier) { notifier_ = notifier; }

    void ServiceStart();
    // Aborts a download under way, waits for the cycle to end (an alarm-service cycle that has
    // stopped the alarm service runs to its end) and writes "beende Dienst".
    void ServiceStop();

    // Appends one line to <program dir>log/BVUpdater-<yyyy-mm-dd>.log; failures are swallowed.
    void writelog(const QString& text);

private:
    void ini_read_konfig();
    void tmr_wartungTimer();
    void arm_timer();
    void cycle_finished(bool completed);
    qint64 now() const { return clock_.elapsed(); }

    QString program_dir_;
    QString program_file_;
    TUpdateTiming timing_;
    TUpgradeSettings settings_;
    TUpgradeSchedule schedule_;
    QElapsedTimer clock_;
    QTimer tmr_wartung;
    std::atomic<bool> abort_{false};
    QThread* worker_ = nullptr; // the cycle under way
    bool stopped_ = false;
    bool echo_stderr_ = false;
    TSystemdNotifier* notifier_ = nullptr;
    QMutex log_mutex_;
};
