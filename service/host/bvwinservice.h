#pragma once
// The alarm service object: settings, logger, start table, stop order, timers and the wiring of
// receivers and pipeline steps. It lives in the main thread (its timers run there); ServiceStart
// and ServiceStop run in the service control thread. Pipeline steps see it only as their
// TPipelineContext; receivers and steps live in classes of their own (CODING_GUIDELINES.md).

#include "common/alarmapi/bvhttp_queue_object.h"
#include "common/alarmapi/bvhttp_settings.h"
#include "common/alarmapi/tbv_http_thread.h"
#include "service/core/alarms/alarm_list.h"
#include "service/core/alarms/checkevent_list.h"
#include "service/core/database/tdm_service.h"
#include "service/core/pipeline_context.h"
#include "service/core/queues/service_queues.h"
#include "service/core/reception_log/reception_log.h"
#include "service/core/weblog/weblog.h"
#include "service/forwarding/actionlist/actionlist_thread.h"
#include "service/host/consoles/ipc_server.h"
#include "service/host/consoles/telnet_server.h"
#include "service/host/dispatch/queue_dispatcher.h"
#include "service/host/log_routes.h"
#include "service/host/logging/logging_thread.h"
#include "service/host/maintenance/service_maintenance.h"
#include "service/host/maintenance/timer_handlers.h"
#include "service/host/pipeline_steps.h"
#include "service/host/receivers/receiver_list.h"
#include "service/host/reception_log/sqlite_logger_thread.h"
#include "service/receivers/decoders/telnet_types.h"

#include <QTimer>
#include <array>
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

class TBV_WebSocketThread;
class TServiceApplication;
struct TTetraTelegram;
class TStatusPage;
enum class TPageEntry;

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

    QString fileversion;
    QString osversion;
    // Lists and queues live as long as the service object: a late event of an ending thread
    // finds them closed (pipeline_open) and empty.
    TAlarmList AlarmList;
    TCheckEventList CheckEventList;
    TWebLog WebLog;

    // --- the pipeline context (service_pipeline.cpp) ---
    TServiceQueues& queues() override { return *queues_; }
    bool pipeline_open() const override { return pipeline_open_.load(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    TDM_service& database() override { return DM_service; }
    TAlarmList& alarm_list() override { return AlarmList; }
    TCheckEventList& checkevent_list() override { return CheckEventList; }
    TWebLog& web_log() override { return WebLog; }
    QString file_version() const override { return fileversion; }
    TReceptionLog& reception_log() override { return ReceptionLog; }

    TDM_service DM_service; // service_database.cpp

    // The reception log ([logging] sqlite): the intakes' producers and the logger thread that
    // writes logging.sqlite (row 2 of the start, the last of the workers at the stop).
    TReceptionLog ReceptionLog;
    std::unique_ptr<TSQLiteLoggerThread> SQLiteLoggerThread;
    std::unique_ptr<TBV_HTTPThread> BVHTTPThread;
    // The action-list executor (row 30). Stopped at the stop, kept until the service object
    // goes, so that a late hand-over finds it stopped instead of gone.
    std::unique_ptr<TActionListThread> ACTIONLISTThread;
    // The service's timers; they live in the main thread.
    QTimer tmr_wartung;
    QTimer tmr_checkevent;
    QTimer tmr_audio_files_push;
    QTimer tmr_queue;
    QTimer tmr_queue_http;

    // Every receiver the start switched on, with its place in the stop order; main thread only.
    TReceiverList Receivers;
    // The start row of one decoder client (decoder_wiring.cpp; its switch is tested by the
    // start-up table): created with its settings, its events wired, added and started.
    void start_decoder_client(TTelnetSender which);
    // --- TETRA radios (tetra_wiring.cpp) ---
    // The start row of radios 1 to 6: each one switched on is created with its settings, wired,
    // added to Receivers and started before the next is looked at.
    void start_tetra_radios();
    // The start row of the GSM modem (gsm_wiring.cpp).
    void start_gsm_thread();
    // A radio's message: a status of service "13" or "109" (when its switch is set) to the ISSI
    // intake, anything else to the SDS intake.
    void tetra_dataevent(const TTetraTelegram& telegram);
    // The start rows of the radio-network receivers (radio_wiring.cpp; their switches are tested
    // by the start-up table): the CULT server n (1 to 3), the TetraControl client, the multicast
    // receiver.
    void start_cult_server(int n);
    void start_tetracontrol_client();
    void start_multicast_receiver();
    // Start row 23: the MQTT subscriber (mqtt_wiring.cpp); its messages go to the MQTT intake.
    void mqtt_start();
    // Start rows of the proxy (15), the drop-folder watcher (24) and the pending-update count (31)
    // (service/host/monitors.cpp); the drop folder's files are only logged.
    void start_proxy();
    void start_folderwatch();
    void start_update_search(const TServiceSettings& s);
    void folderwatch_dataevent(const QString& filedata_base64, const QString& filename);
    // The start rows of the IO-Warrior devices and the power-supply watcher (iow_wiring.cpp).
    void start_iow_thread();
    void start_on_battery_thread();
    // The start rows of the serial (16) and networked (17) pager receivers, the LARDIS clients (18)
    // and the RTS life signal (28) (pager_wiring.cpp).
    void start_melder_receivers();
    void start_melderip_receivers();
    void start_lardis_clients();
    void start_rts_thread();
    // Intake, search and forwarding steps (service/intake/, service/forwarding/).
    TPipelineSteps Steps{
        *this, [this](const QString& number, const QString& text) { return send_sms_via_gsm(number, text); },
        TForwardingHooks{
            .start_recording_ondemand = [this](const QString& name,
                                               int device) { start_recording_ondemand(name, device); },
            .osversion = [this] { return osversion; },
            .required_updates = [this] { return Maintenance.qualify_updatefiles_count.load(); }}};
    // The decoder watchdog (row 29, decoder_watchdog_wiring.cpp): running while set.
    std::unique_ptr<TReceiver> cdwthread;
    void start_decoder_watchdog(const TServiceSettings& s);
    void stop_decoder_watchdog();
    // Starts an on-demand recording under `name` on sound card `device` (service_recording.cpp).
    void start_recording_ondemand(const QString& name, int device);
    // The sound-card recorders 1 to 4 (row 27; RecordingThread_0 … RecordingThread_3) and the
    // on-demand recordings under way (released when they end, ended by the stop).
    std::array<std::unique_ptr<TReceiver>, 4> RecordingThreads;
    void start_soundcard_recorders(const TServiceSettings& s);
    void stop_soundcard_recorders();
    bool soundcard_recorder_runs(int card) const;
    void release_recording_ondemand(TReceiver* recording);
    std::mutex ondemand_mutex_;
    std::list<std::unique_ptr<TReceiver>> OnDemandRecordings;
    std::array<std::atomic<bool>, 4> recorder_running_{};
    // The stop's release of the coordinates and the express-alarm memory (before checkpoint 15).
    void stop_free_pocsag_lists();
    // The maintenance timer's tasks (service/host/maintenance/).
    TServiceMaintenance Maintenance{*this, Steps.PocsagKoordinatenList, Steps.TexterkennungDoubleList,
                                    Steps.CheckEvents};

    // --- the link to the alarm-API client (alarm_api_link.cpp) ---
    // The send timer: hands the head of BVHTTP_Queue to the client when it is idle.
    void tmr_queue_httpTimer();
    bool check_ssl_libraries(); // libcurl built with TLS support
    void workData_BVHTTP_error(int errorcode, const QString& apikey);
    void workSendSMS(const QString& text);
    // Hands an SMS to the GSM modem; false while no modem thread runs.
    bool send_sms_via_gsm(const QString& number, const QString& text);

    // --- status page and HTTP trigger (status_page_wiring.cpp) ---
    // The status page while its start row has run (it is stopped with the receivers and stays
    // as an object, so late status reports find it and do nothing).
    std::shared_ptr<TStatusPage> StatusPage;
    // The status page's part of a receiver's start row: shows the receiver's entry on the page
    // (flag := shown) and returns the handler its StatusChange goes to. While the page does not
    // run, nothing is set and the handler is empty.
    std::function<void(TServiceStatus)> status_page_entry(TPageEntry entry, bool shown = true);
    void start_status_page();
    void start_httptrigger_server();

    // --- IPC server and telnet console (service/host/consoles/) ---
    std::unique_ptr<TTelnetServer> TelnetServer;
    std::unique_ptr<TIPCServer> IPCServer;
    // The status page's telnet handler, set by the start when the page runs.
    std::function<void(TServiceStatus)> FTelnetStatusChange;
    void start_telnet_server();
    void start_ipc_server();
    // The dispatcher's IPC branch: handles one received line.
    bool ipc_queue_step(TIPC_QueueObject& item);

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
    TQueueDispatcher& dispatcher() { return *dispatcher_; }
    void tmr_queueTimer();
    // Step 22 of the start: intervals, then enabled, in the main thread.
    void start_timers();
    void tmr_wartungTimer();
    // The test-alarm supervision's pass (supervision_wiring.cpp), re-armed whatever happened.
    void tmr_checkeventTimer();
    void enable_checkevent_timer();
    // The start rows of the timer sources (12) and the supervision (13).
    void start_timer_sources();
    void start_checkevents();
    // Row 11: the cloud links and the WebSocket sources (cloud_wiring.cpp).
    void start_websocket_links();
    void websockets_api_start();
    // The cloud links, children of the service in the main thread.
    QList<TBV_WebSocketThread*> WebSocketAPIList;
    // Uploads and deletion of the noted recordings (every 1500 ms).
    void tmr_audio_files_pushTimer();
    // Every timer handler runs inside a scope of this; the stop waits until none runs.
    TTimerHandlers timer_handlers_;

    // --- configuration database (service_database.cpp) ---
    void create_and_migrate_database();
    void open_database();

    // --- thread start-up (service_threads.cpp), in its fixed order ---
    void start_threads();
    void create_http_thread();
    void create_sqlite_logger();
    void create_actionlist_thread();
    // The traffic and proxy settings that the alarm-API client is created with.
    TBVHTTP_Settings set_ini_to_http();

    // --- stop steps, in their order (service_stop.cpp) ---
    void stop_disable_timers();
    void stop_threads_receivers();
    void stop_telnet_server();
    void stop_ipc_server();
    void stop_websocket_links();
    void stop_timer_sources();
    void stop_threads_workers();
    void stop_free_lists();
    void stop_free_queues();
    void stop_logger();
    void stop_sqlite_logger();   // service/host/reception_log/
    void stop_checkpoint(int n); // "beende Dienst debug [n]" above level 98
    void report_stop_progress();
    // Writes line, runs a blocking stop in a helper thread and waits in 1500 ms steps,
    // reporting progress; an exception of stop reaches the caller.
    void stop_in_steps(const QString& line, const std::function<void()>& stop);
    void wait_timer_handlers_idle();

    // Runs step; an exception is logged with format ("... [%1]") and ends the step.
    void guarded(const QString& format, const std::function<void()>& step);

private:
    std::unique_ptr<TServiceQueues> queues_;
    std::unique_ptr<TQueueDispatcher> dispatcher_;
    std::atomic<bool> pipeline_open_{false};

    const QString program_dir_;
    bool echo_stderr_ = false;
    std::atomic<int> debug_level_{0};
    mutable std::mutex settings_mutex_;
    std::shared_ptr<const TServiceSettings> settings_;
    QStringList konfig_warnings_; // of the first read, logged once the logger runs

    // The logger lives until process end; writelog goes through logger_live_ while it accepts.
    std::unique_ptr<TLoggingThread> logger;
    std::atomic<TLoggingThread*> logger_live_{nullptr};
};
