#pragma once
// Settings records of konfig.ini, one per section (a repeated section: one per instance). The
// service copies the records of a receiver into its thread when it creates it.

#include <QString>
#include <array>

// A section with only its switch: [update], [filter], [send_error_reports], [wus_check].
struct TSwitchSettings {
    bool aktiv = false;
};

// A section with a switch and the switch that shows its pages in the administration program:
// [eventqualify], [iow], [timer], [texterkennung].
struct TShowSwitchSettings {
    bool show = false;
    bool aktiv = false;
};

// [db]
struct TDbSettings {
    QString name;
    QString dir;
};

// [logging]
struct TLoggingSettings {
    QString dir;
    int days = 0;
    bool sqlite = false;
};

// [httpserver]
struct THttpServerSettings {
    QString port; // a number held as text
    bool aktiv = false;
    int logging_hours = 0;
};

// [traffic]: the alarm-API client
struct TTrafficSettings {
    QString delay; // numbers held as text
    QString retries;
    QString retry_seconds;
    QString sendername;
    bool nossl = false;
    QString url;
};

// [alarm]
struct TAlarmSettings {
    QString doppel_timeout; // a number held as text
    bool doppel_ignore_text = false;
    bool record = false;
    int record_time_min = 0;
    int record_time_max = 0;
};

// [proxy]
struct TProxySettings {
    QString server;
    int port = 0;
    QString username;
    QString password;
};

// [fms32], [monitord]: a decoder's telnet link
struct TDecoderLinkSettings {
    QString host;
    QString port; // a number held as text
    bool aktiv = false;
};

// [poc32]
struct TPoc32Settings {
    QString host;
    QString port; // a number held as text
    QString passwort;
    bool aktiv = false;
    int ttl = 0;
};

// [cult]: one of three links (keys ip, port, aktiv; ip2 .. for the second and third)
struct TCultSettings {
    QString ip;
    QString port; // a number held as text
    bool aktiv = false;
};

// One TETRA radio of [tetra].
struct TTetraData {
    bool aktiv = false;
    QString port;
    int speed = 0;
    QString alarmart;                  // "SDS" or "LIP"
    QString modus;                     // "aktiv" or "passiv"
    std::array<bool, 16> status_fzg{}; // status values 0 to F
    QString udh_end_string;
    QString ils;
    std::array<QString, 20> ctsp;
    int ctsp_interval = 0; // seconds
    bool hwflow_dtr = false;
    bool hwflow_rts = false;
    bool hwflow_dsr = false;
    bool hwflow_cts = false;
    bool swflow = false;
};

// [tetra]
struct TTetraSettings {
    bool service_13_status = false;
    bool service_109_status = false;
    std::array<TTetraData, 6> radios;
};

// [expressalarm]
struct TExpressAlarmSettings {
    int ttl = 0;
};

// [qualify]
struct TQualifySettings {
    bool show = false;
    bool aktiv = false;
    int repeat = 0;
};

// [telnet]
struct TTelnetSettings {
    bool show = false;
    bool aktiv = false;
    QString port; // a number held as text
    QString ip;   // the address to listen on; empty: 127.0.0.1
};

// [ipc]
struct TIpcSettings {
    bool aktiv = false;
    int port = 0;
};

// [gsm]
struct TGsmSettings {
    bool aktiv = false;
    bool show = false;
    int speed = 0;
    QString port;
    QString chip;
    QString dnr;
    bool use_escape_char = false;
};

// [pocsag]
struct TPocsagSettings {
    bool ack_delete = false;
    bool null_delete = false;
    bool eot_delete = false;
    bool crlf_delete = false;
    bool crlf_replace = false;
    bool proz3c_replace = false;
    bool proz3e_replace = false;
    bool zeilentrenner_aktiv = false;
    QString zeilentrenner_bezeichnung;
    int zeile_strasse = 0;
    int zeile_ort = 0;
};

// [fms]
struct TFmsSettings {
    std::array<bool, 16> status_fzg{}; // fzg_0 .. fzg_f
    bool autolearn = false;
    bool status_autoupdate = false;
};

// One serial pager receiver: [melder] .. [melder6].
struct TMelderData {
    bool aktiv = false;
    int speed = 0;
    QString port;
    QString identifier;
};

// [melder] show and the six serial pager receivers
struct TMelderSettings {
    bool show = false;
    std::array<TMelderData, 6> receivers;
};

// One networked pager receiver: [melderip] .. [melderip6].
struct TMelderIPData {
    bool aktiv = false;
    QString host;
    int port = 0;
    QString identifier;
};

// One LARDIS connection: [lardis], [lardis2].
struct TLardisIniData {
    bool aktiv = false;
    QString host;
    int port = 0;
    bool history_aktiv = false;
    bool mail_aktiv = false;
    bool radiostatus_aktiv = false;
    std::array<QString, 10> ignore_line_startstring;
};

// [tetracontrol]
struct TTetraControlSettings {
    bool aktiv = false;
    QString host;
    int port = 0;
    QString token;
};

// [mqtt]: the MQTT broker link
struct TMqttData {
    bool aktiv = false;
    QString host;
    int port = 0;
    QString user;
    QString password;
    bool keepalive_aktiv = false;
    QString subscribe;
    QString subscribe2;
    QString subscribe3;
};

// [multicast]
struct TMulticastSettings {
    bool aktiv = false;
    QString host;
    int port = 0;
    QString ils;
    QString filter;
};

// [httptrigger]
struct THttpTriggerSettings {
    bool aktiv = false;
    int port = 0;
};

// [folderwatch]
struct TFolderWatchSettings {
    bool aktiv = false;
    bool backup = false;
    QString dir;
    QString backupdir;
};

// [wartung]
struct TWartungSettings {
    int intervall = 0;
    int logfile_check_intervall = 0; // hours
    int alarmdata_ttl = 0;           // seconds
};

// One sound card of [soundcards] (keys card<k>_record, card<k>_id, ...).
struct TSoundcardData {
    bool record = false;
    int id = 0;
    QString prefix;
    int gain = 0;
};

// [soundcards]
struct TSoundcardsSettings {
    QString dir;
    int days = 0;
    int freespace = 0;
    std::array<TSoundcardData, 4> cards;
};

// [websocket]
struct TWebSocketSettings {
    bool show = false;
    bool aktiv = false;
    QString identifier;
};

// [rts]
struct TRtsSettings {
    bool aktiv = false;
    bool show = false;
    QString port;
};

// [decodercheck]
struct TDecoderCheckSettings {
    bool aktiv = false;
    int devicenumber = 0; // audio output device
    QString sound_file;
    int max_no_signal_seconds = 0;
    int min_between_playsound_seconds = 0;
    int max_waiting_signal_after_sound = 0;
    bool reboot_system = false;
};

// [message_proxy_monitord]
struct TMessageProxySettings {
    bool aktiv = false;
    QString port; // a number held as text
};

// [debug]
struct TDebugSettings {
    int level = 0;
};
