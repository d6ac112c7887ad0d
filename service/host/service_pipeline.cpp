// The pipeline's containers, the dispatcher and the service's timers.
#include "service/host/bvwinservice.h"
#include "service/host/dispatch/branch_steps.h"

void TBVWinService::create_lists() {
    AlarmList.clear();
    WebLog.WebLogList().clear();
    Maintenance.qualify_updatefiles_count.store(0);
}

void TBVWinService::create_queues() {
    dispatcher_ =
        std::make_unique<TQueueDispatcher>(*queues_, [this](const QString& text) { writelog(text); });
    register_dispatch_branches();
    // A queued item wakes the dispatcher in the main thread; the wake-ups of a burst are one.
    queues_->dispatch_wakeup.set_post([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!dispatch_pacing_.started())
                    return;
                TTimerHandlers::Scope running(TimerHandlers);
                run_dispatch(TTickKind::wakeup);
            },
            Qt::QueuedConnection);
    });
    // An item that only the timer takes (an IPC line) switches it on; the wake-ups of a burst are
    // one. A delayed item is added by a step inside a tick, which arms the timer as it ends.
    dispatch_timer_wakeup_.set_post([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                dispatch_timer_wakeup_.clear();
                tmr_queue.arm();
            },
            Qt::QueuedConnection);
    });
    pipeline_open_.store(true);
}

// Each step that exists registers its branch here; a queue without a step keeps its items. Every
// step gets its item whole: what it queues of the item carries the item's journal ticket.
void TBVWinService::register_dispatch_branches() {
    const TLogCallback log = [this](const QString& text) { writelog(text); };
    dispatcher_->set_branch<TIPC_QueueObject>(
        [this](TIPC_QueueObject& o) { return Consoles.ipc_queue_step(o); });
    dispatcher_->set_branch<TWebSocketQueueObject>(
        [this](const TWebSocketQueueObject& o) { return Steps.CloudEvents.websockets_work(o); });
    dispatcher_->set_branch<TZVEI_QueueObject>(
        [this](const TZVEI_QueueObject& o) { return Steps.ZveiIntake.alarm_zvei_search(o); });
    dispatcher_->set_branch<TFMS_QueueObject>(fms_branch(
        log, [this](const TFMS_QueueObject& o) { return Steps.FmsIntake.alarm_fms_search_issi(o); },
        [this](const TFMS_QueueObject& o) { return Steps.FmsIntake.alarm_fms_search_kennung(o); }));
    dispatcher_->set_branch<TPOCSAG_QueueObject>(
        [this](const TPOCSAG_QueueObject& o) { return Steps.PocsagIntake.alarm_pocsag_search(o); });
    dispatcher_->set_branch<TPOCSAG_API_QueueObject>(
        [this](const TPOCSAG_API_QueueObject& o) { return Steps.PocsagForwarding.alarm_pocsag_to_api(o); });
    dispatcher_->set_branch<TSDS_QueueObject>(sds_branch(
        log, [this](const TSDS_QueueObject& o) { return Steps.SdsIntake.alarm_sds_search(o); },
        [this] { return settings()->texterkennung.aktiv; },
        // Text recognition logs its own failures: a retry would send its requests twice.
        [this](const TSDS_QueueObject& o) {
            Steps.Texterkennung.alarm_texterkennung(o);
            return true;
        }));
    dispatcher_->set_branch<TSDS_API_QueueObject>(sds_api_branch(
        [this](const TSDS_API_QueueObject& o) { return Steps.Forwarding.alarm_sds_status_to_api(o); },
        [this](const TSDS_API_QueueObject& o) { return Steps.Forwarding.alarm_sds_to_api(o); }));
    dispatcher_->set_branch<TZVEI_API_QueueObject>(
        [this](const TZVEI_API_QueueObject& o) { return Steps.Forwarding.alarm_zvei_to_api(o); });
    dispatcher_->set_branch<TMQTT_QueueObject>(
        [this](const TMQTT_QueueObject& o) { return Steps.MqttIntake.alarm_mqtt_search(o); });
    dispatcher_->set_branch<TMQTT_API_QueueObject>(
        [this](const TMQTT_API_QueueObject& o) { return Steps.Forwarding.alarm_mqtt_to_api(o); });
    dispatcher_->set_branch<TPROXY_QueueObject>(
        [this](TPROXY_QueueObject& o) { return Steps.ProxyLines.proxy_step(o); });
    dispatcher_->set_branch<TIOW_In_QueueObject>(
        [this](const TIOW_In_QueueObject& o) { return Steps.IowIntake.alarm_iow_in(o); });
    dispatcher_->set_branch<TIOW_Out_QueueObject>(
        [this](const TIOW_Out_QueueObject& o) { return Steps.IowOutput.alarm_iow_out_to_api(o); });
    // A due delayed input: its outputs, then its group alarms; no action list.
    dispatcher_->set_branch<TIOW_In_OnDelay_QueueObject>([this](const TIOW_In_OnDelay_QueueObject& o) {
        Steps.IowOutput.alarm_iow_out_to_api(
            {.Falarmfrom = QStringLiteral("IOW"), .Falarmfromid = o.Falarmfromid});
        Steps.Forwarding.alarm_iow_in_to_api(o.Falarmfromid, o.Fjournal);
        return true;
    });
    // Action lists: the selection hands the items to the executor and never waits for it.
    dispatcher_->set_branch<TACTIONLIST_QueueObject>([this](const TACTIONLIST_QueueObject& o) {
        return Steps.ActionListSelection.alarm_actionlist_to_api(o);
    });
}

// The timer's tick: the fallback that finds what no wake-up announced (IPC lines, due delayed
// items) and retries failed heads; the timer is off while it runs and starts a full interval after
// it while a queue still holds items. An idle pipeline has no tick.
void TBVWinService::tmr_queueTimer() {
    tmr_queue.run([this] { run_dispatch(TTickKind::timer); });
}

// Telegrams queued during the start wait for the timers; the timer keeps its own pace.
void TBVWinService::run_dispatch(TTickKind kind) {
    if (!dispatcher_ || !pipeline_open())
        return;
    const bool again = dispatch_pacing_.run([&] {
        queues_->dispatch_wakeup.clear();
        dispatcher_->set_debuglevel(debug_level());
        return dispatcher_->tick(kind);
    });
    // The next tick follows at once, behind the events queued meanwhile (sockets, timers).
    if (again && pipeline_open()) {
        queues_->dispatch_wakeup.clear();
        queues_->dispatch_wakeup.notify();
    }
    // What is left for the timer (failed heads, IPC lines, delayed items) has it running.
    tmr_queue.arm();
}

void TBVWinService::tmr_audio_files_pushTimer() {
    tmr_audio_files_push.run([this] {
        try {
            Steps.AudioFilesPush.tmr_audio_files_pushTimer();
        } catch (const std::exception& e) {
            writelog(
                QStringLiteral("!!! tmr_audio_files_pushTimer [%1]").arg(QString::fromLocal8Bit(e.what())));
        }
    });
}

// Each timer gets its interval and is then enabled, in this order (the maintenance handler is
// wired here, once). Every handler runs as a pass of its TGuardedTimer.
void TBVWinService::start_timers() {
    run_in_main_thread([this] {
        connect(&tmr_wartung, &QTimer::timeout, this, &TBVWinService::tmr_wartungTimer, Qt::UniqueConnection);
        tmr_wartung.enable(5000);
        connect(&tmr_audio_files_push, &QTimer::timeout, this, &TBVWinService::tmr_audio_files_pushTimer,
                Qt::UniqueConnection);
        tmr_audio_files_push.enable(1500);
        tmr_queue.enable(100);
        dispatch_pacing_.start();
        ApiLink.tmr_queue_http.enable(100);
    });
}
