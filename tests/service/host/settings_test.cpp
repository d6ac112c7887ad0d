#include "service/core/settings/ini_read_konfig.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

namespace {

struct Read {
    TServiceSettings s;
    QStringList warnings;
};

Read read(const char* text) {
    Read r;
    ini_read_konfig(r.s, IniFile::fromText(text), "/opt/bv/", &r.warnings);
    return r;
}

} // namespace

TEST(Settings, DefaultsWithoutFile) {
    const Read r = read("");
    const TServiceSettings& s = r.s;
    EXPECT_TRUE(r.warnings.isEmpty());
    EXPECT_EQ(s.db_file(), "/opt/bv/bvwins.mdb");
    EXPECT_EQ(s.ini_logging_dir, "/opt/bv/log/");
    EXPECT_EQ(s.ini_logging_days, 30);
    EXPECT_TRUE(s.ini_ipc_aktiv);
    EXPECT_EQ(s.ini_ipc_port, 8999);
    EXPECT_TRUE(s.ini_httpserver_aktiv);
    EXPECT_EQ(s.httpserver_port(), 81);
    EXPECT_TRUE(s.ini_wus_check_aktiv);
    EXPECT_TRUE(s.ini_texterkennung_aktiv);
    EXPECT_FALSE(s.ini_telnet_aktiv);
    EXPECT_EQ(s.telnet_port(), 9000);
    EXPECT_FALSE(s.ini_fms32_aktiv || s.ini_poc32_aktiv || s.ini_monitord_aktiv || s.ini_cult_aktiv ||
                 s.ini_mqtt.aktiv || s.ini_gsm_modem_aktiv || s.ini_iow_aktiv || s.ini_rts_aktiv);
    for (const auto& t : s.ini_tetra)
        EXPECT_FALSE(t.aktiv);
    EXPECT_EQ(s.ini_melder[3].identifier, "4");
    EXPECT_EQ(s.ini_melderip[5].identifier, "6");
    EXPECT_EQ(s.ini_lardis[0].port, 2001);
    EXPECT_EQ(s.ini_lardis[1].port, 2002);
    EXPECT_EQ(s.ini_soundcard_2_prefix_name, "Soundkarte3");
    EXPECT_EQ(s.ini_soundcard_record_dir, "/opt/bv/aufnahme/");
    EXPECT_EQ(s.ini_folderwatch_dir, "/opt/bv/folderwatch/");
    EXPECT_EQ(s.ini_decodercheck_sound_filename, "/opt/bv/CA90C.wav");
    EXPECT_EQ(s.ini_websocket_identifier, "00:00:00:00:00:00");
    EXPECT_EQ(s.ini_tetra[0].port, "com3");
    EXPECT_EQ(s.ini_tetra[0].speed, 9600);
    EXPECT_TRUE(s.ini_tetra[0].hwflow_dtr);
    EXPECT_FALSE(s.ini_tetra[0].hwflow_cts);
    EXPECT_EQ(s.ini_debug_level, 0);
}

TEST(Settings, TrafficTextNumbersMissingVersusMalformed) {
    struct Case {
        const char* file;
        int delay, retries, retry_seconds;
        qsizetype warnings;
    };
    const Case cases[] = {
        {"", 0, 4, 10, 0},
        {"[traffic]\ndelay=x\nretries=x\nretry_seconds=x\n", 0, 3, 30, 3},
        {"[TRAFFIC]\nDELAY=5\nRetries=0x2\nretry_seconds=7\n", 5, 2, 7, 0},
    };
    for (const Case& c : cases) {
        const Read r = read(c.file);
        EXPECT_EQ(r.s.http_delay(), c.delay) << c.file;
        EXPECT_EQ(r.s.http_retries(), c.retries) << c.file;
        EXPECT_EQ(r.s.http_retry_seconds(), c.retry_seconds) << c.file;
        EXPECT_EQ(r.warnings.size(), c.warnings) << c.file;
    }
}

TEST(Settings, MalformedDoubleTimeoutKeepsDoubleTestsOn) {
    const Read r = read("[alarm]\ndoppel_timeout=zwanzig\n");
    EXPECT_EQ(r.s.alarm_doppel_timeout(), 20);
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_TRUE(r.warnings[0].startsWith("!! ")) << r.warnings[0].toStdString();
    EXPECT_TRUE(r.warnings[0].contains("doppel_timeout"));
    EXPECT_EQ(read("[alarm]\ndoppel_timeout=45\n").s.alarm_doppel_timeout(), 45);
}

TEST(Settings, IntegerAndBooleanConversions) {
    const Read r = read("[Logging]\nDays=0x1F\n"
                        "[qualify]\nrepeat=12abc\naktiv=-1\n"
                        "[ipc]\naktiv=0\nport=\n"
                        "[httpserver]\naktiv=yes\n"
                        "[texterkennung]\naktiv=2\n");
    EXPECT_EQ(r.s.ini_logging_days, 31);
    EXPECT_EQ(r.s.ini_qualify_repeat, 60); // digits followed by letters: the default
    EXPECT_TRUE(r.s.ini_qualify_aktiv);
    EXPECT_FALSE(r.s.ini_ipc_aktiv);
    EXPECT_EQ(r.s.ini_ipc_port, 8999);
    EXPECT_TRUE(r.s.ini_httpserver_aktiv); // "yes" is no number: the default
    EXPECT_TRUE(r.s.ini_texterkennung_aktiv);
    EXPECT_EQ(r.warnings.size(), 2); // repeat, [httpserver] aktiv
}

TEST(Settings, StatusFlagDefaultsAndOverrides) {
    const bool expected[16] = {false, true,  true, true,  true,  false, true,  true,
                               true,  false, true, false, false, false, false, false};
    const Read r = read("[fms]\nfzg_0=1\nfzg_A=0\n[tetra]\nfzg2_f=1\nfzg_5=1\n");
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(status_flag_default(i), expected[i]) << i;
        EXPECT_EQ(r.s.ini_tetra[2].status_fzg[i], expected[i]) << i;
    }
    EXPECT_TRUE(r.s.ini_fms_status_fzg[0]);
    EXPECT_FALSE(r.s.ini_fms_status_fzg[10]);
    EXPECT_TRUE(r.s.ini_tetra[1].status_fzg[15]);
    EXPECT_TRUE(r.s.ini_tetra[0].status_fzg[5]);
    EXPECT_FALSE(r.s.ini_tetra[1].status_fzg[5]);
}

TEST(Settings, RepeatedSectionsAndRadioKeys) {
    const Read r = read("[tetra]\naktiv3=1\nport3=/dev/ttyUSB0\nart3=LIP\nctsp3_0=AT+X\nctsp_19=AT+Y\n"
                        "[melder6]\naktiv=1\nidentifier=X\n"
                        "[melderip2]\nport=6000\n"
                        "[lardis2]\nignore_line_startstring_9=#\n"
                        "[db]\ndir=/data/bv\n");
    EXPECT_TRUE(r.s.ini_tetra[2].aktiv);
    EXPECT_EQ(r.s.ini_tetra[2].port, "/dev/ttyUSB0");
    EXPECT_EQ(r.s.ini_tetra[2].alarmart, "LIP");
    EXPECT_EQ(r.s.ini_tetra[2].ctsp[0], "AT+X");
    EXPECT_EQ(r.s.ini_tetra[0].ctsp[19], "AT+Y");
    EXPECT_TRUE(r.s.ini_melder[5].aktiv);
    EXPECT_EQ(r.s.ini_melder[5].identifier, "X");
    EXPECT_EQ(r.s.ini_melderip[1].port, 6000);
    EXPECT_EQ(r.s.ini_lardis[1].ignore_line_startstring[9], "#");
    EXPECT_EQ(r.s.db_file(), "/data/bvbvwins.mdb"); // no separator of its own
}

// Every field of the settings with the key it comes from, as "label=value" lines; derived values
// after them. A konfig.ini that sets every key, one with malformed numbers and an empty one must
// read exactly as recorded in the .expected files.
namespace {

QStringList dump(const TServiceSettings& s) {
    QStringList out;
    const auto add = [&out](const QString& label, const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>)
            out << label + (v ? QStringLiteral("=true") : QStringLiteral("=false"));
        else if constexpr (std::is_same_v<V, int>)
            out << label + QStringLiteral("=") + QString::number(v);
        else
            out << label + QStringLiteral("=") + v;
    };
    const auto n = [](const char* key, int i) {
        return i == 0 ? QString(key) : key + QString::number(i + 1);
    };
    add("[db] name", s.ini_db_name);
    add("[db] dir", s.ini_db_dir);
    add("[logging] dir", s.ini_logging_dir);
    add("[logging] days", s.ini_logging_days);
    add("[logging] sqlite", s.ini_logging_sqlite);
    add("[update] aktiv", s.ini_autoupdate_aktiv);
    add("[httpserver] port", s.ini_httpserver_port);
    add("[httpserver] aktiv", s.ini_httpserver_aktiv);
    add("[httpserver] logging_hours", s.ini_httpserver_logging_hours);
    add("[traffic] delay", s.ini_http_delay);
    add("[traffic] retries", s.ini_http_retries);
    add("[traffic] retry_seconds", s.ini_http_retry_seconds);
    add("[traffic] sendername", s.ini_http_sendername);
    add("[traffic] nossl", s.ini_http_nossl);
    add("[traffic] url", s.ini_http_url);
    add("[alarm] doppel_timeout", s.ini_alarm_doppel_timeout);
    add("[alarm] doppel_ignore_text", s.ini_alarm_doppel_poc_ignore_text);
    add("[alarm] record", s.ini_alarm_audio_record);
    add("[alarm] record_time_min", s.ini_alarm_audio_record_time_min);
    add("[alarm] record_time_max", s.ini_alarm_audio_record_time_max);
    add("[proxy] server", s.ini_proxy_server);
    add("[proxy] port", s.ini_proxy_port);
    add("[proxy] username", s.ini_proxy_username);
    add("[proxy] password", s.ini_proxy_password);
    add("[fms32] host", s.ini_fms32_host);
    add("[fms32] port", s.ini_fms32_port);
    add("[fms32] aktiv", s.ini_fms32_aktiv);
    add("[monitord] host", s.ini_monitord_host);
    add("[monitord] port", s.ini_monitord_port);
    add("[monitord] aktiv", s.ini_monitord_aktiv);
    add("[poc32] host", s.ini_poc32_host);
    add("[poc32] port", s.ini_poc32_port);
    add("[poc32] passwort", s.ini_poc32_passwort);
    add("[poc32] aktiv", s.ini_poc32_aktiv);
    add("[poc32] ttl", s.ini_poc32_ttl);
    add("[cult] ip", s.ini_cult_ip);
    add("[cult] port", s.ini_cult_port);
    add("[cult] aktiv", s.ini_cult_aktiv);
    add("[cult] ip2", s.ini_cult_ip2);
    add("[cult] port2", s.ini_cult_port2);
    add("[cult] aktiv2", s.ini_cult_aktiv2);
    add("[cult] ip3", s.ini_cult_ip3);
    add("[cult] port3", s.ini_cult_port3);
    add("[cult] aktiv3", s.ini_cult_aktiv3);
    add("[tetra] service_13_status", s.ini_tetra_service_13_status);
    add("[tetra] service_109_status", s.ini_tetra_service_109_status);
    for (int r = 0; r < 6; ++r) {
        const TTetraData& t = s.ini_tetra[r];
        const QString k = "[tetra] ";
        add(k + n("aktiv", r), t.aktiv);
        add(k + n("port", r), t.port);
        add(k + n("speed", r), t.speed);
        add(k + n("art", r), t.alarmart);
        add(k + n("modus", r), t.modus);
        add(k + n("hwflow_dtr", r), t.hwflow_dtr);
        add(k + n("hwflow_rts", r), t.hwflow_rts);
        add(k + n("hwflow_dsr", r), t.hwflow_dsr);
        add(k + n("hwflow_cts", r), t.hwflow_cts);
        add(k + n("swflow", r), t.swflow);
        add(k + n("udh_end_string", r), t.udh_end_string);
        add(k + n("ils", r), t.ils);
        add(k + n("ctsp_interval", r), t.ctsp_interval);
        for (int i = 0; i < 20; ++i)
            add(k + n("ctsp", r) + u'_' + QString::number(i), t.ctsp[i]);
        for (int i = 0; i < 16; ++i)
            add(k + n("fzg", r) + u'_' + QString::number(i, 16), t.status_fzg[i]);
    }
    add("[expressalarm] ttl", s.ini_ea_ttl);
    add("[qualify] show", s.ini_qualify_show);
    add("[qualify] aktiv", s.ini_qualify_aktiv);
    add("[qualify] repeat", s.ini_qualify_repeat);
    add("[eventqualify] show", s.ini_event_qualify_show);
    add("[eventqualify] aktiv", s.ini_event_qualify_aktiv);
    add("[iow] show", s.ini_iow_show);
    add("[iow] aktiv", s.ini_iow_aktiv);
    add("[telnet] show", s.ini_telnet_show);
    add("[telnet] aktiv", s.ini_telnet_aktiv);
    add("[telnet] port", s.ini_telnet_port);
    add("[ipc] aktiv", s.ini_ipc_aktiv);
    add("[ipc] port", s.ini_ipc_port);
    add("[gsm] aktiv", s.ini_gsm_modem_aktiv);
    add("[gsm] show", s.ini_gsm_modem_show);
    add("[gsm] speed", s.ini_gsm_modem_speed);
    add("[gsm] port", s.ini_gsm_modem_port);
    add("[gsm] chip", s.ini_gsm_modem_chip);
    add("[gsm] dnr", s.ini_gsm_modem_dnr);
    add("[gsm] use_escape_char", s.ini_gsm_modem_use_escape_char);
    add("[pocsag] ack_delete", s.ini_pocsag_delete_ack);
    add("[pocsag] null_delete", s.ini_pocsag_delete_null);
    add("[pocsag] eot_delete", s.ini_pocsag_delete_eot);
    add("[pocsag] crlf_delete", s.ini_pocsag_delete_crlf);
    add("[pocsag] crlf_replace", s.ini_pocsag_replace_crlf);
    add("[pocsag] proz3c_replace", s.ini_pocsag_replace_proz3c);
    add("[pocsag] proz3e_replace", s.ini_pocsag_replace_proz3e);
    add("[pocsag] zeilentrenner_aktiv", s.ini_pocsag_zeilentrenner_aktiv);
    add("[pocsag] zeilentrenner_bezeichnung", s.ini_pocsag_zeilentrenner_bez);
    add("[pocsag] zeile_strasse", s.ini_pocsag_zeile_strasse);
    add("[pocsag] zeile_ort", s.ini_pocsag_zeile_ort);
    for (int i = 0; i < 16; ++i)
        add("[fms] fzg_" + QString::number(i, 16), s.ini_fms_status_fzg[i]);
    add("[fms] autolearn", s.ini_fms_kennung_autolearn);
    add("[fms] status_autoupdate", s.ini_fms_status_autoupdate);
    add("[filter] aktiv", s.ini_filter_aktiv);
    add("[melder] show", s.ini_melder_0_show);
    for (int r = 0; r < 6; ++r) {
        const QString k = u'[' + n("melder", r) + "] ";
        add(k + "aktiv", s.ini_melder[r].aktiv);
        add(k + "port", s.ini_melder[r].port);
        add(k + "speed", s.ini_melder[r].speed);
        add(k + "identifier", s.ini_melder[r].identifier);
    }
    for (int r = 0; r < 6; ++r) {
        const QString k = u'[' + n("melderip", r) + "] ";
        add(k + "aktiv", s.ini_melderip[r].aktiv);
        add(k + "host", s.ini_melderip[r].host);
        add(k + "port", s.ini_melderip[r].port);
        add(k + "identifier", s.ini_melderip[r].identifier);
    }
    for (int r = 0; r < 2; ++r) {
        const TLardisIniData& l = s.ini_lardis[r];
        const QString k = u'[' + n("lardis", r) + "] ";
        add(k + "aktiv", l.aktiv);
        add(k + "host", l.host);
        add(k + "port", l.port);
        add(k + "history_aktiv", l.history_aktiv);
        add(k + "mail_aktiv", l.mail_aktiv);
        add(k + "radiostatus_aktiv", l.radiostatus_aktiv);
        for (int i = 0; i < 10; ++i)
            add(k + "ignore_line_startstring_" + QString::number(i), l.ignore_line_startstring[i]);
    }
    add("[tetracontrol] aktiv", s.ini_tetracontrol_aktiv);
    add("[tetracontrol] host", s.ini_tetracontrol_host);
    add("[tetracontrol] port", s.ini_tetracontrol_port);
    add("[tetracontrol] token", s.ini_tetracontrol_token);
    add("[mqtt] aktiv", s.ini_mqtt.aktiv);
    add("[mqtt] host", s.ini_mqtt.host);
    add("[mqtt] port", s.ini_mqtt.port);
    add("[mqtt] user", s.ini_mqtt.user);
    add("[mqtt] password", s.ini_mqtt.password);
    add("[mqtt] keepalive_aktiv", s.ini_mqtt.keepalive_aktiv);
    add("[mqtt] subscribe", s.ini_mqtt.subscribe);
    add("[mqtt] subscribe2", s.ini_mqtt.subscribe2);
    add("[mqtt] subscribe3", s.ini_mqtt.subscribe3);
    add("[multicast] aktiv", s.ini_multicastreceiver_aktiv);
    add("[multicast] host", s.ini_multicastreceiver_host);
    add("[multicast] port", s.ini_multicastreceiver_port);
    add("[multicast] ils", s.ini_multicastreceiver_ils);
    add("[multicast] filter", s.ini_multicastreceiver_filter);
    add("[httptrigger] aktiv", s.ini_httptriggerserver_aktiv);
    add("[httptrigger] port", s.ini_httptriggerserver_port);
    add("[folderwatch] aktiv", s.ini_folderwatch_aktiv);
    add("[folderwatch] backup", s.ini_folderwatch_backup);
    add("[folderwatch] dir", s.ini_folderwatch_dir);
    add("[folderwatch] backupdir", s.ini_folderwatch_backupdir);
    add("[wartung] intervall", s.ini_wartung_intervall);
    add("[wartung] logfile_check_intervall", s.ini_wartung_logfilecheck);
    add("[wartung] alarmdata_ttl", s.ini_wartung_alarmdata_ttl);
    add("[soundcards] dir", s.ini_soundcard_record_dir);
    add("[soundcards] days", s.ini_soundcard_record_days);
    add("[soundcards] freespace", s.ini_soundcard_record_freespace);
    add("[soundcards] card0_record", s.ini_soundcard_0_record);
    add("[soundcards] card0_id", s.ini_soundcard_0_id);
    add("[soundcards] card0_prefix", s.ini_soundcard_0_prefix_name);
    add("[soundcards] card0_gain", s.ini_soundcard_0_gain);
    add("[soundcards] card1_record", s.ini_soundcard_1_record);
    add("[soundcards] card1_id", s.ini_soundcard_1_id);
    add("[soundcards] card1_prefix", s.ini_soundcard_1_prefix_name);
    add("[soundcards] card1_gain", s.ini_soundcard_1_gain);
    add("[soundcards] card2_record", s.ini_soundcard_2_record);
    add("[soundcards] card2_id", s.ini_soundcard_2_id);
    add("[soundcards] card2_prefix", s.ini_soundcard_2_prefix_name);
    add("[soundcards] card2_gain", s.ini_soundcard_2_gain);
    add("[soundcards] card3_record", s.ini_soundcard_3_record);
    add("[soundcards] card3_id", s.ini_soundcard_3_id);
    add("[soundcards] card3_prefix", s.ini_soundcard_3_prefix_name);
    add("[soundcards] card3_gain", s.ini_soundcard_3_gain);
    add("[websocket] show", s.ini_websocket_show);
    add("[websocket] aktiv", s.ini_websocket_aktiv);
    add("[websocket] identifier", s.ini_websocket_identifier);
    add("[timer] show", s.ini_timer_show);
    add("[timer] aktiv", s.ini_timer_aktiv);
    add("[texterkennung] show", s.ini_texterkennung_show);
    add("[texterkennung] aktiv", s.ini_texterkennung_aktiv);
    add("[rts] aktiv", s.ini_rts_aktiv);
    add("[rts] show", s.ini_rts_show);
    add("[rts] port", s.ini_rts_port);
    add("[decodercheck] aktiv", s.ini_decodercheck_aktiv);
    add("[decodercheck] devicenumber", s.ini_decodercheck_audio_out_device_number);
    add("[decodercheck] sound_file", s.ini_decodercheck_sound_filename);
    add("[decodercheck] max_no_signal_seconds", s.ini_decodercheck_max_no_signal_seconds);
    add("[decodercheck] min_between_playsound_seconds", s.ini_decodercheck_min_between_playsound_seconds);
    add("[decodercheck] max_waiting_signal_after_sound", s.ini_decodercheck_max_waiting_signal_after_sound);
    add("[decodercheck] reboot_system", s.ini_decodercheck_reboot_system);
    add("[send_error_reports] aktiv", s.ini_send_error_reports);
    add("[message_proxy_monitord] aktiv", s.ini_message_proxy_monitord_aktiv);
    add("[message_proxy_monitord] port", s.ini_message_proxy_monitord_port);
    add("[wus_check] aktiv", s.ini_wus_check_aktiv);
    add("[debug] level", s.ini_debug_level);

    add("db_file()", s.db_file());
    add("http_delay()", s.http_delay());
    add("http_retries()", s.http_retries());
    add("http_retry_seconds()", s.http_retry_seconds());
    add("alarm_doppel_timeout()", s.alarm_doppel_timeout());
    add("httpserver_port()", s.httpserver_port());
    add("fms32_port()", s.fms32_port());
    add("monitord_port()", s.monitord_port());
    add("poc32_port()", s.poc32_port());
    for (int i = 1; i <= 3; ++i)
        add("cult_port(" + QString::number(i) + ")", s.cult_port(i));
    add("telnet_port()", s.telnet_port());
    add("message_proxy_monitord_port()", s.message_proxy_monitord_port());
    return out;
}

QStringList lines_of(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read ") + path};
    QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST(Settings, EveryKeyReadsAsRecorded) {
    const QString data = QStringLiteral(BVWINS_SOURCE_DIR "/tests/service/host/data/");
    for (const char* name : {"konfig_full", "konfig_malformed", "konfig_empty"}) {
        const IniFile ini = IniFile::fromFile(data + name + ".ini");
        TServiceSettings s;
        QStringList warnings;
        ini_read_konfig(s, ini, "/opt/bv/", &warnings);
        const QStringList actual = dump(s) + warnings;
        const QStringList expected = lines_of(data + name + ".expected");
        EXPECT_EQ(actual.size(), expected.size()) << name;
        for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
            EXPECT_EQ(actual[i], expected[i]) << name << " line " << i + 1;
    }
}
