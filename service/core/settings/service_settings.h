#pragma once
// Every setting of the alarm service, read from konfig.ini by ini_read_konfig. A filled
// TServiceSettings is never changed afterwards: the service publishes it as an immutable
// snapshot, so that a reload never shows a reader a half-replaced value.

#include "service/core/settings/settings_records.h"

#include <QString>
#include <QStringList>
#include <array>

struct TServiceSettings {
    // [db]
    QString ini_db_name;
    QString ini_db_dir;
    // [logging]
    QString ini_logging_dir;
    int ini_logging_days = 0;
    bool ini_logging_sqlite = false;
    // [update]
    bool ini_autoupdate_aktiv = false;
    // [httpserver]
    QString ini_httpserver_port;
    bool ini_httpserver_aktiv = false;
    int ini_httpserver_logging_hours = 0;
    // [traffic]
    QString ini_http_delay;
    QString ini_http_retries;
    QString ini_http_retry_seconds;
    QString ini_http_sendername;
    bool ini_http_nossl = false;
    QString ini_http_url;
    // [alarm]
    QString ini_alarm_doppel_timeout;
    bool ini_alarm_doppel_poc_ignore_text = false;
    bool ini_alarm_audio_record = false;
    int ini_alarm_audio_record_time_min = 0;
    int ini_alarm_audio_record_time_max = 0;
    // [proxy]
    QString ini_proxy_server;
    int ini_proxy_port = 0;
    QString ini_proxy_username;
    QString ini_proxy_password;
    // [fms32], [monitord], [poc32]
    QString ini_fms32_host;
    QString ini_fms32_port;
    bool ini_fms32_aktiv = false;
    QString ini_monitord_host;
    QString ini_monitord_port;
    bool ini_monitord_aktiv = false;
    QString ini_poc32_host;
    QString ini_poc32_port;
    QString ini_poc32_passwort;
    bool ini_poc32_aktiv = false;
    int ini_poc32_ttl = 0;
    // [cult]
    QString ini_cult_ip;
    QString ini_cult_port;
    bool ini_cult_aktiv = false;
    QString ini_cult_ip2;
    QString ini_cult_port2;
    bool ini_cult_aktiv2 = false;
    QString ini_cult_ip3;
    QString ini_cult_port3;
    bool ini_cult_aktiv3 = false;
    // [tetra]
    bool ini_tetra_service_13_status = false;
    bool ini_tetra_service_109_status = false;
    std::array<TTetraData, 6> ini_tetra;
    // [expressalarm]
    int ini_ea_ttl = 0;
    // [qualify], [eventqualify], [iow], [telnet], [ipc]
    bool ini_qualify_show = false;
    bool ini_qualify_aktiv = false;
    int ini_qualify_repeat = 0;
    bool ini_event_qualify_show = false;
    bool ini_event_qualify_aktiv = false;
    bool ini_iow_show = false;
    bool ini_iow_aktiv = false;
    bool ini_telnet_show = false;
    bool ini_telnet_aktiv = false;
    QString ini_telnet_port;
    bool ini_ipc_aktiv = false;
    int ini_ipc_port = 0;
    // [gsm]
    bool ini_gsm_modem_aktiv = false;
    bool ini_gsm_modem_show = false;
    int ini_gsm_modem_speed = 0;
    QString ini_gsm_modem_port;
    QString ini_gsm_modem_chip;
    QString ini_gsm_modem_dnr;
    bool ini_gsm_modem_use_escape_char = false;
    // [pocsag]
    bool ini_pocsag_delete_ack = false;
    bool ini_pocsag_delete_null = false;
    bool ini_pocsag_delete_eot = false;
    bool ini_pocsag_delete_crlf = false;
    bool ini_pocsag_replace_crlf = false;
    bool ini_pocsag_replace_proz3c = false;
    bool ini_pocsag_replace_proz3e = false;
    bool ini_pocsag_zeilentrenner_aktiv = false;
    QString ini_pocsag_zeilentrenner_bez;
    int ini_pocsag_zeile_strasse = 0;
    int ini_pocsag_zeile_ort = 0;
    // [fms]
    std::array<bool, 16> ini_fms_status_fzg{};
    bool ini_fms_kennung_autolearn = false;
    bool ini_fms_status_autoupdate = false;
    // [filter]
    bool ini_filter_aktiv = false;
    // [melder] .. [melder6], [melderip] .. [melderip6], [lardis], [lardis2]
    bool ini_melder_0_show = false;
    std::array<TMelderData, 6> ini_melder;
    std::array<TMelderIPData, 6> ini_melderip;
    std::array<TLardisIniData, 2> ini_lardis;
    // [tetracontrol]
    bool ini_tetracontrol_aktiv = false;
    QString ini_tetracontrol_host;
    int ini_tetracontrol_port = 0;
    QString ini_tetracontrol_token;
    // [mqtt]
    TMqttData ini_mqtt;
    // [multicast]
    bool ini_multicastreceiver_aktiv = false;
    QString ini_multicastreceiver_host;
    int ini_multicastreceiver_port = 0;
    QString ini_multicastreceiver_ils;
    QString ini_multicastreceiver_filter;
    // [httptrigger]
    bool ini_httptriggerserver_aktiv = false;
    int ini_httptriggerserver_port = 0;
    // [folderwatch]
    bool ini_folderwatch_aktiv = false;
    bool ini_folderwatch_backup = false;
    QString ini_folderwatch_dir;
    QString ini_folderwatch_backupdir;
    // [wartung]
    int ini_wartung_intervall = 0;
    int ini_wartung_logfilecheck = 0;
    int ini_wartung_alarmdata_ttl = 0;
    // [soundcards]
    QString ini_soundcard_record_dir;
    int ini_soundcard_record_days = 0;
    int ini_soundcard_record_freespace = 0;
    bool ini_soundcard_0_record = false;
    int ini_soundcard_0_id = 0;
    QString ini_soundcard_0_prefix_name;
    int ini_soundcard_0_gain = 0;
    bool ini_soundcard_1_record = false;
    int ini_soundcard_1_id = 0;
    QString ini_soundcard_1_prefix_name;
    int ini_soundcard_1_gain = 0;
    bool ini_soundcard_2_record = false;
    int ini_soundcard_2_id = 0;
    QString ini_soundcard_2_prefix_name;
    int ini_soundcard_2_gain = 0;
    bool ini_soundcard_3_record = false;
    int ini_soundcard_3_id = 0;
    QString ini_soundcard_3_prefix_name;
    int ini_soundcard_3_gain = 0;
    // [websocket], [timer], [texterkennung], [rts]
    bool ini_websocket_show = false;
    bool ini_websocket_aktiv = false;
    QString ini_websocket_identifier;
    bool ini_timer_show = false;
    bool ini_timer_aktiv = false;
    bool ini_texterkennung_show = false;
    bool ini_texterkennung_aktiv = false;
    bool ini_rts_aktiv = false;
    bool ini_rts_show = false;
    QString ini_rts_port;
    // [decodercheck]
    bool ini_decodercheck_aktiv = false;
    int ini_decodercheck_audio_out_device_number = 0;
    QString ini_decodercheck_sound_filename;
    int ini_decodercheck_max_no_signal_seconds = 0;
    int ini_decodercheck_min_between_playsound_seconds = 0;
    int ini_decodercheck_max_waiting_signal_after_sound = 0;
    bool ini_decodercheck_reboot_system = false;
    // [send_error_reports], [message_proxy_monitord], [wus_check], [debug]
    bool ini_send_error_reports = false;
    bool ini_message_proxy_monitord_aktiv = false;
    QString ini_message_proxy_monitord_port;
    bool ini_wus_check_aktiv = false;
    int ini_debug_level = 0;

    // Numbers held as text, converted where they are used: a text that is no number gives
    // the fallback of its user.
    int http_delay() const;                  // [traffic] delay, fallback 0
    int http_retries() const;                // [traffic] retries, fallback 3
    int http_retry_seconds() const;          // [traffic] retry_seconds, fallback 30
    int alarm_doppel_timeout() const;        // [alarm] doppel_timeout, fallback 20: double tests stay on
    int httpserver_port() const;             // fallback 81
    int fms32_port() const;                  // fallback 9300
    int monitord_port() const;               // fallback 9333
    int poc32_port() const;                  // fallback 8000
    int cult_port(int n) const;              // n = 1 .. 3, fallback 6000
    int telnet_port() const;                 // fallback 9000
    int message_proxy_monitord_port() const; // fallback 9333

    // The database file: [db] dir followed directly by [db] name.
    QString db_file() const { return ini_db_dir + ini_db_name; }
};

// Fallbacks of the numbers held as text.
namespace settings_fallback {
constexpr int http_delay = 0;
constexpr int http_retries = 3;
constexpr int http_retry_seconds = 30;
constexpr int alarm_doppel_timeout = 20;
constexpr int httpserver_port = 81;
constexpr int fms32_port = 9300;
constexpr int monitord_port = 9333;
constexpr int poc32_port = 8000;
constexpr int cult_port = 6000;
constexpr int telnet_port = 9000;
constexpr int message_proxy_monitord_port = 9333;
} // namespace settings_fallback
