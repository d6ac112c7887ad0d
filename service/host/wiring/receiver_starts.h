#pragma once
// The receivers' rows of the thread start-up, apart from the service object: each row reads the
// settings snapshot, creates its receiver in the main thread, connects its telegrams to the
// intake objects of the pipeline steps, shows it on the status page, adds it to the service's
// receiver list with its place in the stop order and starts it. The rows are called by the start
// table (service_threads.cpp); the service owns this object and lives as long.
//
// Kept here as well: the status page (which the other rows report to), the decoder watchdog and
// the cloud links, whose ends the stop calls at their places.

#include "common/constants/service_status.h"
#include "service/receivers/decoders/telnet_types.h"
#include "service/receivers/tetra/tetra_telegram.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TBVWinService;
class TBV_WebSocketThread;
class TReceiver;
class TStatusPage;
struct TServiceSettings;
enum class TPageEntry;

class TReceiverStarts {
public:
    explicit TReceiverStarts(TBVWinService& service);
    ~TReceiverStarts();
    TReceiverStarts(const TReceiverStarts&) = delete;
    TReceiverStarts& operator=(const TReceiverStarts&) = delete;

    // --- status page and HTTP trigger (status_page_wiring.cpp) ---
    // The status page while its start row has run (it is stopped with the receivers and stays
    // as an object, so late status reports find it and do nothing).
    std::shared_ptr<TStatusPage> StatusPage;
    // The page's part of a receiver's start row: shows the receiver's entry (flag := shown) and
    // returns the handler its StatusChange goes to. While the page does not run, nothing is set
    // and the handler is empty.
    std::function<void(TServiceStatus)> status_page_entry(TPageEntry entry, bool shown = true);
    void start_status_page();
    void start_httptrigger_server();

    // The decoder clients FMS32, monitord and POC32 (decoder_wiring.cpp).
    void start_decoder_client(TTelnetSender which);
    // The CULT server n (1 to 3), the TetraControl client, the multicast receiver (radio_wiring.cpp).
    void start_cult_server(int n);
    void start_tetracontrol_client();
    void start_multicast_receiver();
    // The TETRA radios 1 to 6 (tetra_wiring.cpp): each one switched on is created, wired, added
    // and started before the next is looked at. Their messages: a status of service "13" or
    // "109" (when its switch is set) to the ISSI intake, anything else to the SDS intake.
    void start_tetra_radios();
    void tetra_dataevent(const TTetraTelegram& telegram);
    // The GSM modem (gsm_wiring.cpp); an SMS handed to it, false while no modem thread runs.
    void start_gsm_thread();
    bool send_sms_via_gsm(const QString& number, const QString& text);
    // The timer sources and the test-alarm supervision (supervision_rows.cpp); both switch the
    // supervision's check timer on.
    void start_timer_sources();
    void start_checkevents();
    // The MQTT subscriber (mqtt_wiring.cpp).
    void mqtt_start();
    // The proxy, the drop-folder watcher (its files are only logged) and the pending-update
    // count (monitor_rows.cpp).
    void start_proxy();
    void start_folderwatch();
    void folderwatch_dataevent(const QString& filedata_base64, const QString& filename);
    void start_update_search(const TServiceSettings& s);
    // The IO-Warrior devices and the power-supply watcher (iow_wiring.cpp).
    void start_iow_thread();
    void start_on_battery_thread();
    // The serial and networked pager receivers, the LARDIS clients and the RTS life signal
    // (pager_wiring.cpp).
    void start_melder_receivers();
    void start_melderip_receivers();
    void start_lardis_clients();
    void start_rts_thread();

    // --- the decoder watchdog (decoder_watchdog_wiring.cpp): running while set ---
    std::unique_ptr<TReceiver> cdwthread;
    void start_decoder_watchdog(const TServiceSettings& s);
    void stop_decoder_watchdog();

    // --- the cloud links (cloud_wiring.cpp), children of the service in the main thread ---
    QList<TBV_WebSocketThread*> WebSocketAPIList;
    // Row 11: the links, one per `api_websocket` row, then the WebSocket sources.
    void start_websocket_links();
    void websockets_api_start();
    void stop_websocket_links();

private:
    // "BVWINS_SERIAL_DIR [..]" once, before the first receiver on a serial port opens it.
    void log_serial_dir_once();

    TBVWinService& svc_;
    bool serial_dir_logged_ = false;
};
