/*
 * Runs the updater service on the main thread. ServiceStart reads the settings, starts the
 * schedule and arms a single-shot timer. Each timeout either re-arms for another piece of a long
 * wait or, when the schedule allows a tick, starts one TUpgradeCycle on a worker thread. When the
 * worker ends, cycle_finished reports the outcome to the schedule and re-arms the timer, so at
 * most one cycle runs at a time. ServiceStop and the destructor set the shared abort flag and join
 * the worker, and writelog is called from both threads.
 */
#include "updater/bvwin_upgrade_service.h"

#include "common/logfile/log_format.h"
#include "common/platform/file_version.h"
#include "common/platform/thread_end.h"
#include "common/systemd/systemd_notifier.h"
#include "updater/upgrade_cycle.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace {

// A long interval is waited for in pieces that a 32-bit timer can hold.
constexpr qint64 kMaxTimerStepMs = 3600000;
// The stop waits for a cycle in steps of this length, reporting progress to systemd after each.
constexpr unsigned long kStopStepMs = 1500;

} // namespace

TBVWinUpgradeService::TBVWinUpgradeService(QString program_dir, QString program_file, TUpdateTiming timing,
                                           QObject* parent)
    : QObject(parent), program_dir_(std::move(program_dir)), program_file_(std::move(program_file)),
      timing_(timing), schedule_(timing) {
    // Single-shot, because each start covers only one step that arm_timer computes anew; a
    // repeating timer would keep firing while a cycle runs.
    tmr_wartung.setSingleShot(true);
    tmr_wartung.setTimerType(Qt::CoarseTimer);
    connect(&tmr_wartung, &QTimer::timeout, this, &TBVWinUpgradeService::tmr_wartungTimer);
}

// A worker still running here is told to abort and joined before deletion, since the cycle's log
// callback refers to this object.
TBVWinUpgradeService::~TBVWinUpgradeService() {
    if (worker_) {
        abort_.store(true);
        worker_->wait();
        bv_thread_waited(*worker_);
        delete worker_;
    }
}

void TBVWinUpgradeService::writelog(const QString& text) {
    try {
        // The lock covers both stderr and the file, so lines from the worker and the main thread
        // never interleave; the surrounding try keeps any exception inside this method.
        QMutexLocker lock(&log_mutex_);
        const QDateTime time = QDateTime::currentDateTime();
        const QString line = log_line(time, text);
        if (echo_stderr_) {
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
            std::fflush(stderr);
        }
        // The file is reopened for each line and named by that line's own date, so a new file
        // starts when the day changes; if the directory or file can't be made, the line is
        // dropped.
        const QString dir = program_dir_ + QStringLiteral("log/");
        if (!QDir().mkpath(dir))
            return;
        QFile file(daily_log_file(dir, QStringLiteral("BVUpdater"), time.date()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        file.write((line + QLatin1Char('\n')).toUtf8());
    } catch (...) {
        // The updater's log never reports its own failures.
    }
}

void TBVWinUpgradeService::ini_read_konfig() {
    QStringList warnings;
    settings_ = read_upgrade_settings(program_dir_, &warnings);
    for (const QString& w : std::as_const(warnings))
        writelog(w);
}

void TBVWinUpgradeService::ServiceStart() {
    // Must run before any now() call: the schedule counts milliseconds since this point, not
    // wall-clock time.
    clock_.start();
    for (const char* name : {"BVWINS_PROGRAM_DIR", "BVWINS_SYSTEMCTL", "BVWINS_UNIT_DIR", "BVWINS_CA_FILE",
                             "BVWINS_UPDATE_HOUR_MS"})
        if (qEnvironmentVariableIsSet(name))
            writelog(QStringLiteral("%1 [%2]").arg(QLatin1String(name), qEnvironmentVariable(name)));
    ini_read_konfig();
    const TFileVersion v = get_file_version(program_file_);
    writelog(QStringLiteral("Version [%1.%2.%3.%4]").arg(v.major).arg(v.minor).arg(v.release).arg(v.build));
    const int hours = settings_.autoupdate_intervall;
    // start returns false for an interval below one hour (0 or -1 in the tests); then no timer is
    // armed and the notice below is logged instead.
    if (schedule_.start(now(), hours))
        arm_timer();
    writelog(QStringLiteral("Update Intervall %1 Stunden").arg(hours));
    if (!schedule_.timer_enabled())
        writelog(QStringLiteral("!! Update Intervall %1 Stunden: keine Update-Prüfung").arg(hours));
    // Readiness is reported even when no checks are scheduled, so the unit still reaches its
    // started state.
    if (notifier_)
        notifier_->ready();
}

void TBVWinUpgradeService::arm_timer() {
    if (stopped_ || !schedule_.timer_enabled())
        return;
    // wait_ms caps each wait at one hour; with a 700-hour interval the timer fires 700 times, the
    // first 699 only re-arming through the early return in tmr_wartungTimer.
    tmr_wartung.start(std::chrono::milliseconds(schedule_.wait_ms(now(), kMaxTimerStepMs)));
}

void TBVWinUpgradeService::tmr_wartungTimer() {
    // A timeout during a running cycle or after the stop does nothing; cycle_finished or nothing
    // re-arms.
    if (stopped_ || worker_)
        return;
    if (now() < schedule_.next_tick()) {
        arm_timer(); // one piece of a long interval
        return;
    }
    // Rereading before each tick lets a change to autoupdate_aktiv take effect without a restart;
    // the interval stays the one given to start.
    ini_read_konfig();
    if (!schedule_.tick(now(), settings_.autoupdate_aktiv)) {
        arm_timer();
        return;
    }
    writelog(QStringLiteral("Update-Prüfung"));
    // The cycle and completed are shared with the thread's lambda, so both live until run returns
    // and its result reaches the main thread.
    auto cycle = std::make_shared<TUpgradeCycle>(
        program_dir_, settings_, timing_, [this](const QString& line) { writelog(line); }, abort_);
    cycle->set_ca_file(qEnvironmentVariable("BVWINS_CA_FILE"));
    auto completed = std::make_shared<std::atomic<bool>>(false);
    worker_ = QThread::create([cycle, completed] { completed->store(cycle->run()); });
    worker_->setObjectName(QStringLiteral("update cycle"));
    // With this object as context, finished from the worker is delivered queued, so cycle_finished
    // runs on the main thread.
    connect(worker_, &QThread::finished, this, [this, completed] { cycle_finished(completed->load()); });
    bv_mark_thread_end(*worker_);
    worker_->start();
}

void TBVWinUpgradeService::cycle_finished(bool completed) {
    // A null worker_ means the stop has already joined and deleted the thread.
    if (!worker_)
        return;
    worker_->wait();
    bv_thread_waited(*worker_);
    delete worker_;
    worker_ = nullptr;
    // Only a completed cycle moves the last update time: with a one-hour step of 60 000 ms, a
    // cycle done at 60 500 puts the next tick at 120 500.
    schedule_.cycle_done(now(), completed);
    arm_timer();
}

void TBVWinUpgradeService::ServiceStop() {
    if (stopped_)
        return;
    stopped_ = true;
    tmr_wartung.stop();
    if (notifier_)
        notifier_->stopping();
    abort_.store(true);
    if (worker_) {
        // Waiting in 1.5 s steps lets each step send stop_progress, so the service manager keeps
        // waiting while a cycle ends.
        while (!worker_->wait(kStopStepMs))
            if (notifier_)
                notifier_->stop_progress();
        bv_thread_waited(*worker_);
        delete worker_;
        worker_ = nullptr;
    }
    writelog(QStringLiteral("beende Dienst"));
}
