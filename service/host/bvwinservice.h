#pragma once
// The alarm service object: settings, logger, start table, stop order, timers, the pipeline's wiring.
// Main thread (its timers run there); ServiceStart and ServiceStop run in the service control thread.
// Steps see it only as their TPipelineContext; receivers and steps have classes of their own.

#include "service/core/alarms/alarm_list.h"
#include "service/core/alarms/checkevent_list.h"
#include "service/core/database/tdm_service.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/queue_wakeup.h"
#include "service/core/queues/service_queues.h"
#include "service/core/reception_log/reception_log.h"
#include "service/core/weblog/weblog.h"
#include "service/forwarding/actionlist/actionlist_thread.h"
#include "service/host/alarm_api_link.h"
#include "service/host/consoles/service_consoles.h"
#include "service/host/dispatch/dispatch_pacing.h"
#include "service/host/dispatch/queue_dispatcher.h"
#include "service/host/guarded_timer.h"
#include "service/host/log_routes.h"
#include "service/host/logging/logging_thread.h"
#include "service/host/maintenance/service_maintenance.h"
#include "service/host/maintenance/timer_handlers.h"
#include "service/host/pipeline_steps.h"
#include "service/host/receivers/receiver_list.h"
#include "service/host/reception_log/sqlite_logger_thread.h"
#include "service/host/wiring/receiver_starts.h"
#include "service/host/wiring/soundcard_recorders.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class TServiceApplication;

class TBVWinService : public TServiceLogRoutes, public TPipelineContext {
    Q_OBJECT
public:
    static constexpr const char* service_name = "BVWinService";
    static constexpr const char* display_name = "Brevant-WinS";

    // program_dir: the program directory with its trailing '/'.
    explicit TBVWinService(const QString& program_dir, QObject* parent = nullptr);
    ~TBVWinService() override;

    // In the main thread once created: exceptions escaping event handlers go to the handler.
    void ServiceCreate(TServiceApplication& app);
    void GlobalExceptionHandler(const QString& message);

    // Run by the service control thread (service_start.cpp, service_stop.cpp).
    void ServiceStart();
    void ServiceStop();
    // After ServiceStart: the database could not serve; no readiness, the program exits non-zero.
    bool start_failed() const { return start_failed_; }

    // --- log (service_log.cpp) ---
    void writelog(const QString& text) override;
    // Log lines also go to standard error (the foreground run).
    void set_echo_stderr(bool on) { echo_stderr_ = on; }
    // The level of the optional lines: [debug] level, changed at run time by "debug set".
    int debug_level() const override { return debug_level_.load(); }
    void set_debug_level(int level) { debug_level_.store(level); }

    // --- settings (service_settings_reload.cpp) ---
    // Reads konfig.ini, publishes the settings whole, resets the debug level; returns the warnings.
    QStringList ini_read_konfig();
    // The current settings; a snapshot that a later reload does not change.
    std::shared_ptr<const TServiceSettings> settings() const override;
    const QString& program_dir() const { return program_dir_; }
    QString konfig_file() const { return program_dir_ + QStringLiteral("konfig.ini"); }

    // Runs fn in the main thread and waits for it; a failure of fn is raised in the caller.
    void run_in_main_thread(const std::function<void()>& fn);
    // Writes line, runs stop in a helper thread, waits in 1500 ms steps with progress; rethrows.
    void stop_in_steps(const QString& line, const std::function<void()>& stop);
    TReceiverList::StopOneFn stop_receiver_in_steps();
    // Runs step; an exception is logged with format ("... [%1]") and ends the step.
    void guarded(const QString& format, const std::function<void()>& step);
    // Every timer handler runs inside a scope of this; the stop waits until none runs.
    TTimerHandlers TimerHandlers;
    // Switches the supervision's check timer on (every 5000 ms in the main thread).
    void enable_checkevent_timer();

    QString fileversion;
    QString osversion;
    // Live as long as the service object: a late event finds them closed and empty.
    TAlarmList AlarmList;
    TCheckEventList CheckEventList;
    TWebLog WebLog;

    // --- the pipeline context (service_pipeline.cpp) ---
    TServiceQueues& queues() override { return *queues_; }
    // Switches on the dispatcher's timer, which rests while the queues are empty; any thread.
    void arm_dispatch_timer() { dispatch_timer_wakeup_.notify(); }
    bool pipeline_open() const override { return pipeline_open_.load(); }
    void close_pipeline() { pipeline_open_.store(false); } // the stop's first step: nothing new is queued
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    TDM_service& database() override { return DM_service; }
    TAlarmList& alarm_list() override { return AlarmList; }
    TCheckEventList& checkevent_list() override { return CheckEventList; }
    TWebLog& web_log() override { return WebLog; }
    QString file_version() const override { return fileversion; }
    TReceptionLog& reception_log() override { return ReceptionLog; }
    TJournal& journal() override { return ApiLink.journal(); }

    TDM_service DM_service; // service_database.cpp
    // Reception log ([logging] sqlite) and its writer thread (start row 2, last worker stopped).
    TReceptionLog ReceptionLog;
    std::unique_ptr<TSQLiteLoggerThread> SQLiteLoggerThread;
    // The alarm-API client and its send timer (alarm_api_link.cpp).
    TAlarmApiLink ApiLink{*this};
    // The action-list executor (row 30): stopped at the stop, kept until the service goes.
    std::unique_ptr<TActionListThread> ACTIONLISTThread;
    // The service's timers (main thread); tmr_queue runs only while a queue holds items.
    TGuardedTimer tmr_wartung{TimerHandlers, [this] { return pipeline_open(); }};
    TGuardedTimer tmr_checkevent{TimerHandlers, [this] { return pipeline_open(); }};
    TGuardedTimer tmr_audio_files_push{TimerHandlers, [this] { return pipeline_open(); }};
    TGuardedTimer tmr_queue{TimerHandlers, [this] { return pipeline_open(); }};

    // Intake, search and forwarding steps (service/intake/, service/forwarding/).
    TPipelineSteps Steps;
    // Every receiver the start switched on, with its place in the stop order; main thread only.
    // After the steps it hands data to, so that it goes first (the destructor ends it first too).
    TReceiverList Receivers;
    // The receivers' start rows (service/host/wiring/); the sound-card and on-demand recorders.
    TReceiverStarts Starts{*this};
    TSoundcardRecorders Recorders{*this};
    // The stop's release of the coordinates and the express-alarm memory (before checkpoint 15).
    void stop_free_pocsag_lists();
    // The maintenance timer's tasks (service/host/maintenance/).
    TServiceMaintenance Maintenance{*this, Steps.PocsagKoordinatenList, Steps.TexterkennungDoubleList,
                                    Steps.CheckEvents};
    TServiceConsoles Consoles{*this}; // the telnet console and the IPC server (consoles/)

protected:
    // --- start stretches (service_start.cpp) ---
    void start_stretch_1();
    void start_stretch_2();
    void start_stretch_3();
    void start_logger();
    void log_start_lines();

    // --- pipeline (service_pipeline.cpp) ---
    void create_lists();
    void create_queues();
    void register_dispatch_branches();
    void tmr_queueTimer();
    // One dispatcher tick in the main thread (dispatch_pacing_); posts the next when work is left.
    void run_dispatch(TTickKind kind);
    // Step 22 of the start: intervals, then enabled, in the main thread.
    void start_timers();
    void tmr_wartungTimer();
    // The test-alarm supervision's pass (supervision_wiring.cpp), re-armed whatever happened.
    void tmr_checkeventTimer();
    // Uploads and deletion of the noted recordings (every 1500 ms).
    void tmr_audio_files_pushTimer();

    // --- configuration database (service_database.cpp) ---
    void create_and_migrate_database();
    void open_database();

    // --- thread start-up (service_threads.cpp), in its fixed order ---
    void start_threads();
    void create_sqlite_logger();
    void create_actionlist_thread();

    // --- stop steps, in their order (service_stop.cpp) ---
    void stop_disable_timers();
    void stop_threads_receivers();
    void stop_threads_workers();
    void stop_free_lists();
    void stop_free_queues();
    void stop_logger();
    void stop_sqlite_logger();   // service/host/reception_log/
    void stop_checkpoint(int n); // "beende Dienst debug [n]" above level 98
    void report_stop_progress();
    void wait_timer_handlers_idle();

private:
    std::unique_ptr<TServiceQueues> queues_;
    std::unique_ptr<TQueueDispatcher> dispatcher_;
    std::atomic<bool> pipeline_open_{false};
    TDispatchPacing dispatch_pacing_;    // main thread only
    TQueueWakeup dispatch_timer_wakeup_; // switches tmr_queue on from any thread

    const QString program_dir_;
    bool echo_stderr_ = false;
    std::atomic<int> debug_level_{0};
    mutable std::mutex settings_mutex_;
    std::shared_ptr<const TServiceSettings> settings_;
    QStringList konfig_warnings_;   // of the first read, logged once the logger runs
    bool database_refused_ = false; // the existing database file is no configuration
    bool start_failed_ = false;

    // The logger lives until process end; writelog goes through logger_live_ while it accepts.
    std::unique_ptr<TLoggingThread> logger;
    std::atomic<TLoggingThread*> logger_live_{nullptr};
};
