// The thread start-up: every worker, receiver and server in its fixed order, each only when its
// switch is set; settings are copied into the thread, its events wired, then it is started.
//
// Rows 1 to 3 (logger, reception logger, alarm-API client) belong to the first stretch of the
// start; the table below holds the rows of the third stretch. An exception in a row ends the
// whole start-up: the rows already started keep running, the later ones are not created, and the
// start's guard logs it and leaves the timers off.
#include "service/host/bvwinservice.h"

#include <QDir>
#include <algorithm>
#include <vector>

void TBVWinService::start_threads() {
    using Settings = TServiceSettings;
    struct Row {
        double order; // the row's place in the start order (x.5: a step between two rows)
        std::function<bool(const Settings&)> enabled;
        std::function<void(const Settings&)> start;
    };
    const auto always = [](const Settings&) { return true; };

    const Row rows[] = {
        // 4: the status page, before every receiver that reports to it.
        {4, [](const Settings& s) { return s.httpserver.aktiv; },
         [this](const Settings&) { Starts.start_status_page(); }},
        // 5: the IO-Warrior devices, after the pin settings are read.
        {5, [](const Settings& s) { return s.iow.aktiv; },
         [this](const Settings&) {
             writelog(QStringLiteral("IOW aktiv"));
             Starts.start_iow_thread();
         }},
        // 6 to 8: the decoder clients FMS32, monitord, POC32.
        {6, [](const Settings& s) { return s.fms32.aktiv; },
         [this](const Settings&) { Starts.start_decoder_client(FMS32); }},
        {7, [](const Settings& s) { return s.monitord.aktiv; },
         [this](const Settings&) { Starts.start_decoder_client(MONITORD); }},
        {8, [](const Settings& s) { return s.poc32.aktiv; },
         [this](const Settings&) { Starts.start_decoder_client(POC32); }},
        // 9: the CULT servers 1 to 3, each with its own switch.
        {9, [](const Settings& s) { return s.cult[0].aktiv; },
         [this](const Settings&) { Starts.start_cult_server(1); }},
        {9, [](const Settings& s) { return s.cult[1].aktiv; },
         [this](const Settings&) { Starts.start_cult_server(2); }},
        {9, [](const Settings& s) { return s.cult[2].aktiv; },
         [this](const Settings&) { Starts.start_cult_server(3); }},
        // 9.5: the status flag 5 of the first radio, at level 6 and above.
        {9.5, [this](const Settings&) { return debug_level() > 5; },
         [this](const Settings& s) {
             writelog(s.tetra.radios[0].status_fzg[5] ? QStringLiteral("sstatus_fzg[5] TRUE")
                                                      : QStringLiteral("sstatus_fzg[5] FALSE"));
         }},
        // 10: the TETRA radios 1 to 6, each with its own switch.
        {10,
         [](const Settings& s) {
             return std::any_of(s.tetra.radios.begin(), s.tetra.radios.end(),
                                [](const TTetraData& t) { return t.aktiv; });
         },
         [this](const Settings&) { Starts.start_tetra_radios(); }},
        // 11: the cloud links and the WebSocket sources (cloud_wiring.cpp).
        {11, [](const Settings& s) { return s.websocket.aktiv; },
         [this](const Settings&) { Starts.start_websocket_links(); }},
        // 12: the timer sources; 13: the test-alarm supervision (supervision_wiring.cpp).
        {12, [](const Settings& s) { return s.timer.aktiv; },
         [this](const Settings&) { Starts.start_timer_sources(); }},
        {13, [](const Settings& s) { return s.eventqualify.aktiv; },
         [this](const Settings&) { Starts.start_checkevents(); }},
        // 14: the power-supply watcher, always.
        {14, always, [this](const Settings&) { Starts.start_on_battery_thread(); }},
        // 15: the monitord-format proxy.
        {15, [](const Settings& s) { return s.message_proxy_monitord.aktiv; },
         [this](const Settings& s) {
             writelog(QStringLiteral("starte Proxy auf Port:[%1]").arg(s.message_proxy_monitord.port));
             Starts.start_proxy();
         }},
        // 16 to 18: the serial and networked pager receivers, the LARDIS clients.
        {16,
         [](const Settings& s) {
             return std::any_of(s.melder.receivers.begin(), s.melder.receivers.end(),
                                [](const TMelderIniData& m) { return m.aktiv; });
         },
         [this](const Settings&) { Starts.start_melder_receivers(); }},
        {17,
         [](const Settings& s) {
             return std::any_of(s.melderip.begin(), s.melderip.end(),
                                [](const TMelderIPData& m) { return m.aktiv; });
         },
         [this](const Settings&) { Starts.start_melderip_receivers(); }},
        {18, [](const Settings& s) { return s.lardis[0].aktiv || s.lardis[1].aktiv; },
         [this](const Settings&) { Starts.start_lardis_clients(); }},
        // 19: the telnet console; 20: the IPC server (each activated in a guard of its own).
        {19, [](const Settings& s) { return s.telnet.aktiv; },
         [this](const Settings&) { Consoles.start_telnet_server(); }},
        {20, [](const Settings& s) { return s.ipc.aktiv; },
         [this](const Settings&) { Consoles.start_ipc_server(); }},
        // 21: the GSM modem.
        {21, [](const Settings& s) { return s.gsm.aktiv; },
         [this](const Settings&) { Starts.start_gsm_thread(); }},
        // 22: the TetraControl client.
        {22, [](const Settings& s) { return s.tetracontrol.aktiv; },
         [this](const Settings&) { Starts.start_tetracontrol_client(); }},
        // 23: the MQTT subscriber.
        {23, [](const Settings& s) { return s.mqtt.aktiv; },
         [this](const Settings&) { Starts.mqtt_start(); }},
        // 24: the drop-folder watcher.
        {24, [](const Settings& s) { return s.folderwatch.aktiv; },
         [this](const Settings&) { Starts.start_folderwatch(); }},
        // 25: the multicast receiver.
        {25, [](const Settings& s) { return s.multicast.aktiv; },
         [this](const Settings&) { Starts.start_multicast_receiver(); }},
        // 26: the HTTP trigger server.
        {26, [](const Settings& s) { return s.httptrigger.aktiv; },
         [this](const Settings&) { Starts.start_httptrigger_server(); }},
        // 26.5: the recordings' folder, whether or not a recorder is switched on.
        {26.5, always,
         [](const Settings& s) {
             if (!s.soundcards.dir.isEmpty() && !QDir(s.soundcards.dir).exists())
                 QDir().mkpath(s.soundcards.dir);
         }},
        // 27: the sound-card recorders 1 to 4, each with its own switch.
        {27,
         [](const Settings& s) {
             return std::any_of(s.soundcards.cards.begin(), s.soundcards.cards.end(),
                                [](const TSoundcardData& c) { return c.record; });
         },
         [this](const Settings& s) { Recorders.start_soundcard_recorders(s); }},
        // 28: the RTS life signal.
        {28, [](const Settings& s) { return s.rts.aktiv; },
         [this](const Settings&) { Starts.start_rts_thread(); }},
        // 29: the decoder watchdog.
        {29, [](const Settings& s) { return s.decodercheck.aktiv; },
         [this](const Settings& s) { Starts.start_decoder_watchdog(s); }},
        // 30: the action-list executor, always.
        {30, always,
         [this](const Settings&) {
             writelog(QStringLiteral("ACTIONList aktiv"));
             create_actionlist_thread();
         }},
        // 31: the pending-update count, when its switch is on and the package tool exists.
        {31, always, [this](const Settings& s) { Starts.start_update_search(s); }},
    };

    // The rows run by their place, whatever their order above.
    std::vector<const Row*> ordered;
    for (const Row& row : rows)
        ordered.push_back(&row);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Row* a, const Row* b) { return a->order < b->order; });
    const auto s = settings();
    for (const Row* row : ordered)
        if (row->enabled(*s))
            row->start(*s);
}
