// The stop: timers off, then every thread and server in a fixed order, lists and queues,
// and the logger last. Later parts add their threads to the step they belong to, in order.
#include "common/alarmapi/tbv_http_thread.h"
#include "service/host/bvwinservice.h"
#include "service/host/service_notify.h"

#include <QThread>
#include <chrono>
#include <future>

void TBVWinService::ServiceStop() {
    notify_service_stopping();
    writelog(QStringLiteral("beende Dienst [%1]").arg(QLatin1String(display_name)));
    guarded(QStringLiteral("!!! ServiceStop [%1]"), [this] {
        stop_disable_timers();
        stop_checkpoint(1);
        stop_threads_receivers();
        Consoles.stop_telnet_server();
        Consoles.stop_ipc_server();
        stop_checkpoint(9);
        Starts.stop_websocket_links();
        stop_checkpoint(10);
        // "beende aktive Timer (%d)", then each from the last: "beende Timer #%d".
        Steps.CloudEvents.stop_timer_sources();
        stop_checkpoint(11);
        stop_threads_workers();
        wait_timer_handlers_idle();
        stop_free_lists();
        stop_free_queues();
        // Every thread that used the configuration database has ended.
        DM_service.close();
    });
    writelog(QStringLiteral("alles beendet"));
    QThread::msleep(200);
    stop_logger();
}

void TBVWinService::stop_checkpoint(int n) {
    if (debug_level() > 98)
        writelog(QStringLiteral("beende Dienst debug [%1]").arg(n));
}

// tmr_checkevent, tmr_wartung, tmr_queue, tmr_queue_http, tmr_audio_files_push, each only when
// enabled, in the main thread, where they live. The pipeline is closed first: a handler still
// under way does not re-arm its timer, and producers drop what they would queue.
void TBVWinService::stop_disable_timers() {
    close_pipeline();
    run_in_main_thread([this] {
        for (QTimer* timer :
             {&tmr_checkevent, &tmr_wartung, &tmr_queue, &ApiLink.tmr_queue_http, &tmr_audio_files_push})
            if (timer->isActive())
                timer->stop();
    });
}

// FolderWatch, FMS32 (checkpoint 2), MONITORD (3), POC32 (4), CULT 1..3 (5), IOW, TETRA 1..6,
// TetraControl, MQTT, Multicast, HTTP trigger server (6), HTTP server (7), OnBattery,
// WindowsUpdateSearch, Proxy, GSM (8).
void TBVWinService::stop_threads_receivers() {
    // Nothing arms an output of the IO-Warrior devices once they begin to close.
    Steps.IowOutput.set_output_event({});
    Receivers.stop_all(stop_receiver_in_steps(), [this](int n) { stop_checkpoint(n); });
}

// The receivers live in the main thread: each is ended and freed there in a call of its own,
// while this thread waits in steps and reports progress.
TReceiverList::StopOneFn TBVWinService::stop_receiver_in_steps() {
    return [this](const QString& line, const std::function<void()>& end) {
        if (QThread::currentThread() == thread()) {
            writelog(line); // a stop called in the main thread itself cannot wait for it
            end();
            return;
        }
        stop_in_steps(line, [this, &end] { run_in_main_thread(end); });
    };
}

// Recording 0..3 (checkpoint 12), RTS, CDW, Melder 1..6, MelderIP 1..6, Lardis 1..2 (13),
// ACTIONLIST, BVHTTP, SQLiteLogger (14).
void TBVWinService::stop_threads_workers() {
    Recorders.stop_soundcard_recorders();
    stop_checkpoint(12);
    // RTS, CDW, Melder 1..6, MelderIP 1..6, Lardis 1..2 (13): the pagers live in the main thread.
    const auto stop_places = [this](TStopPlace first, TStopPlace last) {
        Receivers.stop_places(first, last, stop_receiver_in_steps(), [this](int n) { stop_checkpoint(n); });
    };
    stop_places(TStopPlace::RTS, TStopPlace::RTS);
    Starts.stop_decoder_watchdog();
    stop_places(TStopPlace::Melder, TStopPlace::Lardis);
    if (ACTIONLISTThread) {
        // Ends the item under way, drops the queued ones (their records with them).
        stop_in_steps(QStringLiteral("beende ACTIONLISTThread"), [this] { ACTIONLISTThread->stop(); });
    }
    if (ApiLink.BVHTTPThread) {
        // Aborts a transfer or pause under way, then ends the client's thread.
        stop_in_steps(QStringLiteral("beende BVHTTPThread"), [this] { ApiLink.BVHTTPThread->stop(); });
        ApiLink.BVHTTPThread.reset();
        // Abandoned and still queued requests stay in the spool for the next start.
        ApiLink.log_spool_kept();
    }
    stop_sqlite_logger();
    stop_checkpoint(14);
}

void TBVWinService::stop_in_steps(const QString& line, const std::function<void()>& stop) {
    writelog(line);
    auto ended = std::async(std::launch::async, stop);
    while (ended.wait_for(std::chrono::milliseconds(1500)) != std::future_status::ready)
        report_stop_progress();
    ended.get();
}

// A handler that was already under way in the main thread when the timers were disabled (inside
// a nested event loop) must have left before the lists and queues are emptied under it.
void TBVWinService::wait_timer_handlers_idle() {
    TimerHandlers.wait_idle(1500, [this] { report_stop_progress(); });
}

// The coordinates and the express-alarm memory of the POCSAG steps (in the main thread, where
// they are used).
void TBVWinService::stop_free_pocsag_lists() {
    run_in_main_thread([this] {
        Steps.PocsagKoordinatenList.clear();
        Steps.PocsagIntake.ExpressAlarmList.empty(0);
    });
}

// PocsagKoordinatenList, ExpressAlarmList (15), AlarmList (16), CheckEventList,
// TexterkennungDoubleList (17), WebLogList (18), AudioFileList, AudioPushList, WebSocketList,
// WebSocketAPIList, TimerList (19), IOWList (20).
void TBVWinService::stop_free_lists() {
    stop_free_pocsag_lists();
    stop_checkpoint(15);
    AlarmList.clear();
    stop_checkpoint(16);
    CheckEventList.clear();
    run_in_main_thread([this] { Steps.TexterkennungDoubleList.clear(); });
    stop_checkpoint(17);
    WebLog.WebLogList().clear();
    stop_checkpoint(18);
    Steps.AudioFileList.clear();
    Steps.CloudEvents.free_websocket_list();
    Steps.AudioPushList.clear();
    stop_checkpoint(19);
    Steps.IowIntake.free_list();
    stop_checkpoint(20);
}

// The hand-over queues with the objects still in them.
void TBVWinService::stop_free_queues() {
    // The containers stay until the process ends: a late event of a thread still ending finds
    // them closed (pipeline_open) and empty.
    if (queues_)
        queues_->clear();
}

// The logger writes what is queued and ends; it stays as an object until the process ends,
// so a line written afterwards is dropped.
void TBVWinService::stop_logger() {
    try {
        logger_live_.store(nullptr);
        if (logger)
            logger->stop();
    } catch (...) {
    }
}
