#pragma once
// Settings records of konfig.ini, one per section (a repeated section: one per instance), shared
// by the alarm service and the administration program. Each record reads its keys through the key
// table's reader and writes them through its writer:
// - read() fills the fields whose keys the reading program reads (the table knows which); the
//   other fields keep what they hold, their initial values in a new record.
// - write() writes the keys the administration program writes, the file's only writer, in its
//   order; every other key and line of the file stays as it is.
// Numbered keys are arrays; numbered sections are arrays of records in the aggregates.

#include <QString>
#include <array>
#include <string_view>

class TKonfigReader;
class TIniEditor;

// A section with only its switch aktiv: [filter], [delay], [send_error_reports], [wus_check].
struct TSwitchSettings {
    bool aktiv = false;

    void read(const TKonfigReader& r, std::string_view section);
    void write(TIniEditor& ini, std::string_view section) const;
};

// A section with a switch and the switch that shows its pages in the administration program:
// [eventqualify], [iow], [timer], [texterkennung]. aktiv is written only while show is set.
struct TShowSwitchSettings {
    bool show = false;
    bool aktiv = false;

    void read(const TKonfigReader& r, std::string_view section);
    void write(TIniEditor& ini, std::string_view section) const;
};

// [db]: read only
struct TDbSettings {
    QString name;
    QString dir;
    QString type; // "sqlite" or "ado"; the administration program's

    void read(const TKonfigReader& r);
};

// [logging]: read only
struct TLoggingSettings {
    QString dir;
    int days = 0;
    bool sqlite = false;

    void read(const TKonfigReader& r);
};

// [debug]: read only
struct TDebugSettings {
    int level = 0;

    void read(const TKonfigReader& r);
};

// [update]
struct TUpdateSettings {
    bool aktiv = false;
    int channel = 0; // 0 standard, 1 preview; the administration program's

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// [httpserver]
struct THttpServerSettings {
    QString port; // a number held as text
    bool aktiv = false;
    int logging_hours = 0;
    QString ip; // the address to listen on; empty: every address (the service reads it)

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// [traffic]: the alarm-API client
struct TTrafficSettings {
    QString delay; // numbers held as text
    QString retries;
    QString retry_seconds;
    QString spool_max_age; // the service's only
    QString sendername;
    bool ssl = false;   // the administration program's TLS switch
    bool nossl = false; // the service's
    QString url;        // read by every program, written by none

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// [alarm]
struct TAlarmSettings {
    QString doppel_timeout; // a number held as text
    bool doppel_ignore_text = false;
    bool record = false;
    int record_time_min = 0;
    int record_time_max = 0;

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// [proxy]: read only
struct TProxySettings {
    QString server;
    int port = 0;
    QString username;
    QString password;

    void read(const TKonfigReader& r);
};

// [fms32], [monitord]: a decoder's telnet link
struct TDecoderLinkSettings {
    QString host;
    QString port; // a number held as text
    bool aktiv = false;

    void read(const TKonfigReader& r, std::string_view section);
    void write(TIniEditor& ini, std::string_view section) const;
};

// [poc32]
struct TPoc32Settings {
    QString host;
    QString port; // a number held as text
    QString passwort;
    bool aktiv = false;
    int ttl = 0;

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// [cult]: one of three links n = 1 .. 3 (keys ip, port, aktiv; ip2 .. for the second and third)
struct TCultSettings {
    QString ip;
    QString port; // a number held as text
    bool aktiv = false;

    void read(const TKonfigReader& r, int n);
    void write(TIniEditor& ini, int n) const;
};

// One TETRA radio n = 1 .. 6 of [tetra].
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

    void read(const TKonfigReader& r, int n);
    void write(TIniEditor& ini, int n) const;
};

// [tetra]
struct TTetraSettings {
    bool service_13_status = false;
    bool service_109_status = false;
    std::array<TTetraData, 6> radios;

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// [expressalarm]
struct TExpressAlarmSettings {
    int ttl = 0;

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// [qualify]
struct TQualifySettings {
    bool show = false;
    bool aktiv = false; // written only while show is set
    int repeat = 0;

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// [telnet]
struct TTelnetSettings {
    bool show = false;
    bool aktiv = false;
    QString port; // a number held as text
    QString ip;   // the address to listen on; empty: 127.0.0.1 (the service reads it)

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// [ipc]: read only
struct TIpcSettings {
    bool aktiv = false;
    int port = 0;

    void read(const TKonfigReader& r);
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

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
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

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// One serial pager receiver n = 1 .. 6: [melder] .. [melder6].
struct TMelderIniData {
    bool aktiv = false;
    int speed = 0;
    QString port;
    QString identifier;

    void read(const TKonfigReader& r, int n);
    void write(TIniEditor& ini, int n) const;
};

// [melder] show and the six serial pager receivers
struct TMelderSettings {
    bool show = false;
    std::array<TMelderIniData, 6> receivers;

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// One networked pager receiver n = 1 .. 6: [melderip] .. [melderip6].
struct TMelderIPData {
    bool aktiv = false;
    QString host;
    int port = 0;
    QString identifier;

    void read(const TKonfigReader& r, int n);
    void write(TIniEditor& ini, int n) const;
};

// One LARDIS connection n = 1, 2: [lardis], [lardis2].
struct TLardisIniData {
    bool aktiv = false;
    QString host;
    int port = 0;
    bool history_aktiv = false;
    bool mail_aktiv = false;
    bool radiostatus_aktiv = false;
    std::array<QString, 10> ignore_line_startstring;

    void read(const TKonfigReader& r, int n);
    void write(TIniEditor& ini, int n) const;
};

// [tetracontrol]
struct TTetraControlSettings {
    bool aktiv = false;
    QString host;
    int port = 0;
    QString token;

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// [mqtt]: the MQTT broker link
struct TMqttData {
    bool aktiv = false;
    QString host;
    int port = 0;
    QString user;
    QString password;
    bool keepalive_aktiv = false;
    std::array<QString, 3> subscribe; // subscribe, subscribe2, subscribe3
    int qos_level = 0;                // 0, 1 or 2; the administration program's
    int qos_timeout = 0;              // seconds; the administration program's
    int qos_interval = 0;             // seconds; the administration program's

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// [multicast]
struct TMulticastSettings {
    bool aktiv = false;
    QString host;
    int port = 0;
    QString ils;
    QString filter;

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// [httptrigger]
struct THttpTriggerSettings {
    bool aktiv = false;
    int port = 0;
    QString ip; // the address to listen on; empty: every address (the service reads it)

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// One sound card k = 0 .. 3 of [soundcards] (keys card<k>_record, card<k>_id, ...).
struct TSoundcardData {
    bool record = false;
    int id = 0;
    QString prefix;
    int gain = 0;

    void read(const TKonfigReader& r, int k);
    void write(TIniEditor& ini, int k) const;
};

// [soundcards]
struct TSoundcardsSettings {
    QString dir;
    int days = 0;
    int freespace = 0;
    std::array<TSoundcardData, 4> cards;

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// [websocket]
struct TWebSocketSettings {
    bool show = false;
    bool aktiv = false; // written only while show is set
    QString identifier;

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// [rts]
struct TRtsSettings {
    bool aktiv = false;
    bool show = false;
    QString port;

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};

// [message_proxy_monitord]
struct TMessageProxySettings {
    bool aktiv = false;
    QString port; // a number held as text

    void read(const TKonfigReader& r);
    void write(TIniEditor& ini) const;
};
