#include "service/core/settings/ini_read_konfig.h"

namespace {

class Reader {
public:
    Reader(const IniFile& ini, QStringList* warnings) : ini_(ini), warnings_(warnings) {}

    QString str(const char* section, const QString& key, const QString& def) const {
        return ini_.readString(QLatin1String(section), key, def);
    }
    int integer(const char* section, const QString& key, int def) const {
        bool ok = true;
        const int v = ini_.readInteger(QLatin1String(section), key, def, &ok);
        if (!ok)
            warn(section, key, QString::number(def));
        return v;
    }
    bool boolean(const char* section, const QString& key, bool def) const {
        bool ok = true;
        const bool v = ini_.readBool(QLatin1String(section), key, def, &ok);
        if (!ok)
            warn(section, key, def ? QStringLiteral("1") : QStringLiteral("0"));
        return v;
    }
    // A number held as text: kept as it stands; a text that is no number is reported here once,
    // its user then takes the fallback.
    QString numeric_text(const char* section, const QString& key, const QString& def, int fallback) const {
        const QString v = str(section, key, def);
        if (!ini_str_to_int(v))
            warn(section, key, QString::number(fallback));
        return v;
    }

private:
    void warn(const char* section, const QString& key, const QString& used) const {
        if (warnings_)
            *warnings_ << QStringLiteral("!! konfig.ini [%1] %2: Wert [%3] ist keine Zahl, verwende %4")
                              .arg(QLatin1String(section), key,
                                   ini_.readString(QLatin1String(section), key, QString()), used);
    }
    const IniFile& ini_;
    QStringList* warnings_;
};

QString hexdigit(int i) {
    return QString::number(i, 16);
}

void read_tetra_radio(const Reader& r, TTetraData& t, int radio) {
    const char* sec = "tetra";
    const QString n = radio == 1 ? QString() : QString::number(radio);
    t.aktiv = r.boolean(sec, "aktiv" + n, false);
    t.port = r.str(sec, "port" + n, QStringLiteral("com3"));
    t.speed = r.integer(sec, "speed" + n, 9600);
    t.alarmart = r.str(sec, "art" + n, QStringLiteral("SDS"));
    t.modus = r.str(sec, "modus" + n, QStringLiteral("aktiv"));
    t.hwflow_dtr = r.boolean(sec, "hwflow_dtr" + n, true);
    t.hwflow_rts = r.boolean(sec, "hwflow_rts" + n, true);
    t.hwflow_dsr = r.boolean(sec, "hwflow_dsr" + n, false);
    t.hwflow_cts = r.boolean(sec, "hwflow_cts" + n, false);
    t.swflow = r.boolean(sec, "swflow" + n, false);
    t.udh_end_string = r.str(sec, "udh_end_string" + n, QString());
    t.ils = r.str(sec, "ils" + n, QString());
    t.ctsp_interval = r.integer(sec, "ctsp_interval" + n, 0);
    for (int i = 0; i < 20; ++i)
        t.ctsp[i] = r.str(sec, QStringLiteral("ctsp%1_%2").arg(n).arg(i), QString());
    for (int i = 0; i < 16; ++i)
        t.status_fzg[i] =
            r.boolean(sec, QStringLiteral("fzg%1_%2").arg(n, hexdigit(i)), status_flag_default(i));
}

} // namespace

bool status_flag_default(int digit) {
    switch (digit) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 0xA:
        return true;
    default:
        return false;
    }
}

void ini_read_konfig(TServiceSettings& s, const IniFile& ini, const QString& program_dir,
                     QStringList* warnings) {
    const Reader r(ini, warnings);
    const QString pd = program_dir;

    s.ini_db_name = r.str("db", "name", QStringLiteral("bvwins.mdb"));
    s.ini_db_dir = r.str("db", "dir", pd);

    s.ini_logging_dir = r.str("logging", "dir", pd + QStringLiteral("log/"));
    s.ini_logging_days = r.integer("logging", "days", 30);
    s.ini_logging_sqlite = r.boolean("logging", "sqlite", false);

    s.ini_autoupdate_aktiv = r.boolean("update", "aktiv", false);

    s.ini_httpserver_port = r.numeric_text("httpserver", "port", "81", settings_fallback::httpserver_port);
    s.ini_httpserver_aktiv = r.boolean("httpserver", "aktiv", true);
    s.ini_httpserver_logging_hours = r.integer("httpserver", "logging_hours", 48);

    s.ini_http_delay = r.numeric_text("traffic", "delay", "0", settings_fallback::http_delay);
    s.ini_http_retries = r.numeric_text("traffic", "retries", "4", settings_fallback::http_retries);
    s.ini_http_retry_seconds =
        r.numeric_text("traffic", "retry_seconds", "10", settings_fallback::http_retry_seconds);
    s.ini_http_sendername = r.str("traffic", "sendername", QString());
    s.ini_http_nossl = r.boolean("traffic", "nossl", false);
    s.ini_http_url = r.str("traffic", "url", QString());

    s.ini_alarm_doppel_timeout =
        r.numeric_text("alarm", "doppel_timeout", "20", settings_fallback::alarm_doppel_timeout);
    s.ini_alarm_doppel_poc_ignore_text = r.boolean("alarm", "doppel_ignore_text", false);
    s.ini_alarm_audio_record = r.boolean("alarm", "record", false);
    s.ini_alarm_audio_record_time_min = r.integer("alarm", "record_time_min", 15);
    s.ini_alarm_audio_record_time_max = r.integer("alarm", "record_time_max", 120);

    s.ini_proxy_server = r.str("proxy", "server", QString());
    s.ini_proxy_port = r.integer("proxy", "port", 80);
    s.ini_proxy_username = r.str("proxy", "username", QString());
    s.ini_proxy_password = r.str("proxy", "password", QString());

    s.ini_fms32_host = r.str("fms32", "host", QStringLiteral("localhost"));
    s.ini_fms32_port = r.numeric_text("fms32", "port", "9300", settings_fallback::fms32_port);
    s.ini_fms32_aktiv = r.boolean("fms32", "aktiv", false);
    s.ini_monitord_host = r.str("monitord", "host", QStringLiteral("localhost"));
    s.ini_monitord_port = r.numeric_text("monitord", "port", "9333", settings_fallback::monitord_port);
    s.ini_monitord_aktiv = r.boolean("monitord", "aktiv", false);
    s.ini_poc32_host = r.str("poc32", "host", QStringLiteral("localhost"));
    s.ini_poc32_port = r.numeric_text("poc32", "port", "8000", settings_fallback::poc32_port);
    s.ini_poc32_passwort = r.str("poc32", "passwort", QString());
    s.ini_poc32_aktiv = r.boolean("poc32", "aktiv", false);
    s.ini_poc32_ttl = r.integer("poc32", "ttl", 30);

    s.ini_cult_ip = r.str("cult", "ip", QStringLiteral("localhost"));
    s.ini_cult_port = r.numeric_text("cult", "port", "6000", settings_fallback::cult_port);
    s.ini_cult_aktiv = r.boolean("cult", "aktiv", false);
    s.ini_cult_ip2 = r.str("cult", "ip2", QStringLiteral("localhost"));
    s.ini_cult_port2 = r.numeric_text("cult", "port2", "6000", settings_fallback::cult_port);
    s.ini_cult_aktiv2 = r.boolean("cult", "aktiv2", false);
    s.ini_cult_ip3 = r.str("cult", "ip3", QStringLiteral("localhost"));
    s.ini_cult_port3 = r.numeric_text("cult", "port3", "6000", settings_fallback::cult_port);
    s.ini_cult_aktiv3 = r.boolean("cult", "aktiv3", false);

    s.ini_tetra_service_13_status = r.boolean("tetra", "service_13_status", false);
    s.ini_tetra_service_109_status = r.boolean("tetra", "service_109_status", false);
    for (int radio = 1; radio <= 6; ++radio)
        read_tetra_radio(r, s.ini_tetra[radio - 1], radio);

    s.ini_ea_ttl = r.integer("expressalarm", "ttl", 60);

    s.ini_qualify_show = r.boolean("qualify", "show", false);
    s.ini_qualify_aktiv = r.boolean("qualify", "aktiv", false);
    s.ini_qualify_repeat = r.integer("qualify", "repeat", 60);
    s.ini_event_qualify_show = r.boolean("eventqualify", "show", false);
    s.ini_event_qualify_aktiv = r.boolean("eventqualify", "aktiv", false);
    s.ini_iow_show = r.boolean("iow", "show", false);
    s.ini_iow_aktiv = r.boolean("iow", "aktiv", false);
    s.ini_telnet_show = r.boolean("telnet", "show", false);
    s.ini_telnet_aktiv = r.boolean("telnet", "aktiv", false);
    s.ini_telnet_port = r.numeric_text("telnet", "port", "9000", settings_fallback::telnet_port);
    s.ini_ipc_aktiv = r.boolean("ipc", "aktiv", true);
    s.ini_ipc_port = r.integer("ipc", "port", 8999);

    s.ini_gsm_modem_aktiv = r.boolean("gsm", "aktiv", false);
    s.ini_gsm_modem_show = r.boolean("gsm", "show", false);
    s.ini_gsm_modem_speed = r.integer("gsm", "speed", 19200);
    s.ini_gsm_modem_port = r.str("gsm", "port", QStringLiteral("com3"));
    s.ini_gsm_modem_chip = r.str("gsm", "chip", QStringLiteral("egs3"));
    s.ini_gsm_modem_dnr = r.str("gsm", "dnr", QStringLiteral("+490000000000"));
    s.ini_gsm_modem_use_escape_char = r.boolean("gsm", "use_escape_char", false);

    s.ini_pocsag_delete_ack = r.boolean("pocsag", "ack_delete", true);
    s.ini_pocsag_delete_null = r.boolean("pocsag", "null_delete", true);
    s.ini_pocsag_delete_eot = r.boolean("pocsag", "eot_delete", true);
    s.ini_pocsag_delete_crlf = r.boolean("pocsag", "crlf_delete", true);
    s.ini_pocsag_replace_crlf = r.boolean("pocsag", "crlf_replace", false);
    s.ini_pocsag_replace_proz3c = r.boolean("pocsag", "proz3c_replace", true);
    s.ini_pocsag_replace_proz3e = r.boolean("pocsag", "proz3e_replace", true);
    s.ini_pocsag_zeilentrenner_aktiv = r.boolean("pocsag", "zeilentrenner_aktiv", false);
    s.ini_pocsag_zeilentrenner_bez = r.str("pocsag", "zeilentrenner_bezeichnung", QString());
    s.ini_pocsag_zeile_strasse = r.integer("pocsag", "zeile_strasse", 0);
    s.ini_pocsag_zeile_ort = r.integer("pocsag", "zeile_ort", 0);

    for (int i = 0; i < 16; ++i)
        s.ini_fms_status_fzg[i] = r.boolean("fms", "fzg_" + hexdigit(i), status_flag_default(i));
    s.ini_fms_kennung_autolearn = r.boolean("fms", "autolearn", false);
    s.ini_fms_status_autoupdate = r.boolean("fms", "status_autoupdate", false);

    s.ini_filter_aktiv = r.boolean("filter", "aktiv", false);

    s.ini_melder_0_show = r.boolean("melder", "show", false);
    for (int i = 0; i < 6; ++i) {
        const QByteArray sec = i == 0 ? QByteArray("melder") : "melder" + QByteArray::number(i + 1);
        TMelderData& m = s.ini_melder[i];
        m.aktiv = r.boolean(sec.constData(), "aktiv", false);
        m.port = r.str(sec.constData(), "port", QStringLiteral("com3"));
        m.speed = r.integer(sec.constData(), "speed", 9600);
        m.identifier = r.str(sec.constData(), "identifier", QString::number(i + 1));
    }
    for (int i = 0; i < 6; ++i) {
        const QByteArray sec = i == 0 ? QByteArray("melderip") : "melderip" + QByteArray::number(i + 1);
        TMelderIPData& m = s.ini_melderip[i];
        m.aktiv = r.boolean(sec.constData(), "aktiv", false);
        m.host = r.str(sec.constData(), "host", QStringLiteral("127.0.0.1"));
        m.port = r.integer(sec.constData(), "port", 5006);
        m.identifier = r.str(sec.constData(), "identifier", QString::number(i + 1));
    }
    for (int i = 0; i < 2; ++i) {
        const char* sec = i == 0 ? "lardis" : "lardis2";
        TLardisIniData& l = s.ini_lardis[i];
        l.aktiv = r.boolean(sec, "aktiv", false);
        l.host = r.str(sec, "host", QStringLiteral("127.0.0.1"));
        l.port = r.integer(sec, "port", i == 0 ? 2001 : 2002);
        l.history_aktiv = r.boolean(sec, "history_aktiv", true);
        l.mail_aktiv = r.boolean(sec, "mail_aktiv", false);
        l.radiostatus_aktiv = r.boolean(sec, "radiostatus_aktiv", true);
        for (int k = 0; k < 10; ++k)
            l.ignore_line_startstring[k] =
                r.str(sec, QStringLiteral("ignore_line_startstring_%1").arg(k), QString());
    }

    s.ini_tetracontrol_aktiv = r.boolean("tetracontrol", "aktiv", false);
    s.ini_tetracontrol_host = r.str("tetracontrol", "host", QStringLiteral("127.0.0.1"));
    s.ini_tetracontrol_port = r.integer("tetracontrol", "port", 8081);
    s.ini_tetracontrol_token = r.str("tetracontrol", "token", QString());

    s.ini_mqtt.aktiv = r.boolean("mqtt", "aktiv", false);
    s.ini_mqtt.host = r.str("mqtt", "host", QStringLiteral("127.0.0.1"));
    s.ini_mqtt.port = r.integer("mqtt", "port", 1883);
    s.ini_mqtt.user = r.str("mqtt", "user", QString());
    s.ini_mqtt.password = r.str("mqtt", "password", QString());
    s.ini_mqtt.keepalive_aktiv = r.boolean("mqtt", "keepalive_aktiv", false);
    s.ini_mqtt.subscribe = r.str("mqtt", "subscribe", QString());
    s.ini_mqtt.subscribe2 = r.str("mqtt", "subscribe2", QString());
    s.ini_mqtt.subscribe3 = r.str("mqtt", "subscribe3", QString());

    s.ini_multicastreceiver_aktiv = r.boolean("multicast", "aktiv", false);
    s.ini_multicastreceiver_host = r.str("multicast", "host", QStringLiteral("224.0.0.1"));
    s.ini_multicastreceiver_port = r.integer("multicast", "port", 10000);
    s.ini_multicastreceiver_ils = r.str("multicast", "ils", QString());
    s.ini_multicastreceiver_filter = r.str("multicast", "filter", QString());

    s.ini_httptriggerserver_aktiv = r.boolean("httptrigger", "aktiv", false);
    s.ini_httptriggerserver_port = r.integer("httptrigger", "port", 83);

    s.ini_folderwatch_aktiv = r.boolean("folderwatch", "aktiv", false);
    s.ini_folderwatch_backup = r.boolean("folderwatch", "backup", false);
    s.ini_folderwatch_dir = r.str("folderwatch", "dir", pd + QStringLiteral("folderwatch/"));
    s.ini_folderwatch_backupdir = r.str("folderwatch", "backupdir", pd + QStringLiteral("backup/"));

    s.ini_wartung_intervall = r.integer("wartung", "intervall", 60);
    s.ini_wartung_logfilecheck = r.integer("wartung", "logfile_check_intervall", 1);
    s.ini_wartung_alarmdata_ttl = r.integer("wartung", "alarmdata_ttl", 3600);

    s.ini_soundcard_record_dir = r.str("soundcards", "dir", pd + QStringLiteral("aufnahme/"));
    s.ini_soundcard_record_days = r.integer("soundcards", "days", 10);
    s.ini_soundcard_record_freespace = r.integer("soundcards", "freespace", 5);
    struct Card {
        bool& record;
        int& id;
        QString& prefix;
        int& gain;
    };
    const Card cards[4] = {
        {s.ini_soundcard_0_record, s.ini_soundcard_0_id, s.ini_soundcard_0_prefix_name,
         s.ini_soundcard_0_gain},
        {s.ini_soundcard_1_record, s.ini_soundcard_1_id, s.ini_soundcard_1_prefix_name,
         s.ini_soundcard_1_gain},
        {s.ini_soundcard_2_record, s.ini_soundcard_2_id, s.ini_soundcard_2_prefix_name,
         s.ini_soundcard_2_gain},
        {s.ini_soundcard_3_record, s.ini_soundcard_3_id, s.ini_soundcard_3_prefix_name,
         s.ini_soundcard_3_gain},
    };
    for (int k = 0; k < 4; ++k) {
        const QString card = QStringLiteral("card%1_").arg(k);
        cards[k].record = r.boolean("soundcards", card + "record", false);
        cards[k].id = r.integer("soundcards", card + "id", 0);
        cards[k].prefix = r.str("soundcards", card + "prefix", QStringLiteral("Soundkarte%1").arg(k + 1));
        cards[k].gain = r.integer("soundcards", card + "gain", 40);
    }

    s.ini_websocket_show = r.boolean("websocket", "show", false);
    s.ini_websocket_aktiv = r.boolean("websocket", "aktiv", false);
    s.ini_websocket_identifier = r.str("websocket", "identifier", QStringLiteral("00:00:00:00:00:00"));
    s.ini_timer_show = r.boolean("timer", "show", false);
    s.ini_timer_aktiv = r.boolean("timer", "aktiv", false);
    s.ini_texterkennung_show = r.boolean("texterkennung", "show", false);
    s.ini_texterkennung_aktiv = r.boolean("texterkennung", "aktiv", true);
    s.ini_rts_aktiv = r.boolean("rts", "aktiv", false);
    s.ini_rts_show = r.boolean("rts", "show", false);
    s.ini_rts_port = r.str("rts", "port", QStringLiteral("com1"));

    s.ini_decodercheck_aktiv = r.boolean("decodercheck", "aktiv", false);
    s.ini_decodercheck_audio_out_device_number = r.integer("decodercheck", "devicenumber", 0);
    s.ini_decodercheck_sound_filename = r.str("decodercheck", "sound_file", pd + QStringLiteral("CA90C.wav"));
    s.ini_decodercheck_max_no_signal_seconds = r.integer("decodercheck", "max_no_signal_seconds", 900);
    s.ini_decodercheck_min_between_playsound_seconds =
        r.integer("decodercheck", "min_between_playsound_seconds", 15);
    s.ini_decodercheck_max_waiting_signal_after_sound =
        r.integer("decodercheck", "max_waiting_signal_after_sound", 30);
    s.ini_decodercheck_reboot_system = r.boolean("decodercheck", "reboot_system", false);

    s.ini_send_error_reports = r.boolean("send_error_reports", "aktiv", false);
    s.ini_message_proxy_monitord_aktiv = r.boolean("message_proxy_monitord", "aktiv", false);
    s.ini_message_proxy_monitord_port = r.numeric_text("message_proxy_monitord", "port", "9333",
                                                       settings_fallback::message_proxy_monitord_port);
    s.ini_wus_check_aktiv = r.boolean("wus_check", "aktiv", true);
    s.ini_debug_level = r.integer("debug", "level", 0);
}
