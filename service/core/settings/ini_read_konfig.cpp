/*
 * Fills `TServiceSettings` from the INI file through one `TKonfigReader`, which is bound to the
 * service program, the program directory and the caller's warnings pointer. Each field is read by
 * section and key with the reader call for its kind: `text`, `integer`, `boolean` or
 * `number_text`. Keys whose name or section holds `{n}`, `{i}` or `{x}` are read in loops, with
 * the 1-based instance number passed first and the 0-based index second. `k` is consteval, so each
 * section/key pair is resolved while compiling, not at run time. The function only assigns fields,
 * so a key it does not read leaves its field as it was in `s`.
 */
#include "service/core/settings/ini_read_konfig.h"

#include "common/settings/konfig_reader.h"

namespace {

// Every call below passes literals, which a consteval function requires; a key built from a
// run-time string cannot go through `k`.
consteval const TKonfigKey& k(std::string_view section, std::string_view key) {
    return konfig_key(section, key);
}

// Reads the keys of one TETRA radio; `radio` is the 1-based number passed for `{n}`, the same for
// every key of that radio.
void read_tetra_radio(const TKonfigReader& r, TTetraData& t, int radio) {
    t.aktiv = r.boolean(k("tetra", "aktiv{n}"), radio);
    t.port = r.text(k("tetra", "port{n}"), radio);
    t.speed = r.integer(k("tetra", "speed{n}"), radio);
    t.alarmart = r.text(k("tetra", "art{n}"), radio);
    t.modus = r.text(k("tetra", "modus{n}"), radio);
    t.hwflow_dtr = r.boolean(k("tetra", "hwflow_dtr{n}"), radio);
    t.hwflow_rts = r.boolean(k("tetra", "hwflow_rts{n}"), radio);
    t.hwflow_dsr = r.boolean(k("tetra", "hwflow_dsr{n}"), radio);
    t.hwflow_cts = r.boolean(k("tetra", "hwflow_cts{n}"), radio);
    t.swflow = r.boolean(k("tetra", "swflow{n}"), radio);
    t.udh_end_string = r.text(k("tetra", "udh_end_string{n}"), radio);
    t.ils = r.text(k("tetra", "ils{n}"), radio);
    t.ctsp_interval = r.integer(k("tetra", "ctsp_interval{n}"), radio);
    // The loop bounds fix how many `ctsp` entries and `fzg` flags are read. For radio 2 and i = 3,
    // the reader is handed `ctsp{n}_{i}` with 2 and 3, and the value lands in `t.ctsp[3]`.
    for (int i = 0; i < 20; ++i)
        t.ctsp[i] = r.text(k("tetra", "ctsp{n}_{i}"), radio, i);
    for (int i = 0; i < 16; ++i)
        t.status_fzg[i] = r.boolean(k("tetra", "fzg{n}_{x}"), radio, i);
}

} // namespace

// Asks for the service's default of `fms`/`fzg_{x}` with n = 1 and the given digit, the same key
// and n that fill `s.fms.status_fzg` below. The result is true only when that default text is
// exactly "1"; any other text, including an empty one, gives false.
bool status_flag_default(int digit) {
    return konfig_default(k("fms", "fzg_{x}"), TKonfigProgram::Service, 1, digit) == QStringLiteral("1");
}

void ini_read_konfig(TServiceSettings& s, const IniFile& ini, const QString& program_dir,
                     QStringList* warnings) {
    // The single reader made here is used by every read below.
    const TKonfigReader r(ini, TKonfigProgram::Service, program_dir, warnings);

    s.db.name = r.text(k("db", "name"));
    s.db.dir = r.text(k("db", "dir"));

    s.logging.dir = r.text(k("logging", "dir"));
    s.logging.days = r.integer(k("logging", "days"));
    s.logging.sqlite = r.boolean(k("logging", "sqlite"));

    s.update.aktiv = r.boolean(k("update", "aktiv"));

    // The call chosen for a key decides its conversion: this port uses `number_text`, while
    // `proxy.port` and `ipc.port` use `integer`. Switching the call means the receiving field must
    // match.
    s.httpserver.port = r.number_text(k("httpserver", "port"));
    s.httpserver.aktiv = r.boolean(k("httpserver", "aktiv"));
    s.httpserver.logging_hours = r.integer(k("httpserver", "logging_hours"));

    s.traffic.delay = r.number_text(k("traffic", "delay"));
    s.traffic.retries = r.number_text(k("traffic", "retries"));
    s.traffic.retry_seconds = r.number_text(k("traffic", "retry_seconds"));
    s.traffic.sendername = r.text(k("traffic", "sendername"));
    s.traffic.nossl = r.boolean(k("traffic", "nossl"));
    s.traffic.url = r.text(k("traffic", "url"));

    s.alarm.doppel_timeout = r.number_text(k("alarm", "doppel_timeout"));
    s.alarm.doppel_ignore_text = r.boolean(k("alarm", "doppel_ignore_text"));
    s.alarm.record = r.boolean(k("alarm", "record"));
    s.alarm.record_time_min = r.integer(k("alarm", "record_time_min"));
    s.alarm.record_time_max = r.integer(k("alarm", "record_time_max"));

    s.proxy.server = r.text(k("proxy", "server"));
    s.proxy.port = r.integer(k("proxy", "port"));
    s.proxy.username = r.text(k("proxy", "username"));
    s.proxy.password = r.text(k("proxy", "password"));

    s.fms32.host = r.text(k("fms32", "host"));
    s.fms32.port = r.number_text(k("fms32", "port"));
    s.fms32.aktiv = r.boolean(k("fms32", "aktiv"));
    s.monitord.host = r.text(k("monitord", "host"));
    s.monitord.port = r.number_text(k("monitord", "port"));
    s.monitord.aktiv = r.boolean(k("monitord", "aktiv"));
    s.poc32.host = r.text(k("poc32", "host"));
    s.poc32.port = r.number_text(k("poc32", "port"));
    s.poc32.passwort = r.text(k("poc32", "passwort"));
    s.poc32.aktiv = r.boolean(k("poc32", "aktiv"));
    s.poc32.ttl = r.integer(k("poc32", "ttl"));

    // Instance numbers 1 to 3 are passed for `{n}` and stored at n − 1, so the keys read with n =
    // 1 fill `s.cult[0]`.
    for (int n = 1; n <= 3; ++n) {
        TCultSettings& c = s.cult[n - 1];
        c.ip = r.text(k("cult", "ip{n}"), n);
        c.port = r.number_text(k("cult", "port{n}"), n);
        c.aktiv = r.boolean(k("cult", "aktiv{n}"), n);
    }

    s.tetra.service_13_status = r.boolean(k("tetra", "service_13_status"));
    s.tetra.service_109_status = r.boolean(k("tetra", "service_109_status"));
    // Six radios, stored at radio − 1; each one's keys come from `read_tetra_radio`.
    for (int radio = 1; radio <= 6; ++radio)
        read_tetra_radio(r, s.tetra.radios[radio - 1], radio);

    s.expressalarm.ttl = r.integer(k("expressalarm", "ttl"));

    s.qualify.show = r.boolean(k("qualify", "show"));
    s.qualify.aktiv = r.boolean(k("qualify", "aktiv"));
    s.qualify.repeat = r.integer(k("qualify", "repeat"));
    s.eventqualify.show = r.boolean(k("eventqualify", "show"));
    s.eventqualify.aktiv = r.boolean(k("eventqualify", "aktiv"));
    s.iow.show = r.boolean(k("iow", "show"));
    s.iow.aktiv = r.boolean(k("iow", "aktiv"));
    s.telnet.show = r.boolean(k("telnet", "show"));
    s.telnet.aktiv = r.boolean(k("telnet", "aktiv"));
    s.telnet.port = r.number_text(k("telnet", "port"));
    s.telnet.ip = r.text(k("telnet", "ip"));
    s.ipc.aktiv = r.boolean(k("ipc", "aktiv"));
    s.ipc.port = r.integer(k("ipc", "port"));

    s.gsm.aktiv = r.boolean(k("gsm", "aktiv"));
    s.gsm.show = r.boolean(k("gsm", "show"));
    s.gsm.speed = r.integer(k("gsm", "speed"));
    s.gsm.port = r.text(k("gsm", "port"));
    s.gsm.chip = r.text(k("gsm", "chip"));
    s.gsm.dnr = r.text(k("gsm", "dnr"));
    s.gsm.use_escape_char = r.boolean(k("gsm", "use_escape_char"));

    s.pocsag.ack_delete = r.boolean(k("pocsag", "ack_delete"));
    s.pocsag.null_delete = r.boolean(k("pocsag", "null_delete"));
    s.pocsag.eot_delete = r.boolean(k("pocsag", "eot_delete"));
    s.pocsag.crlf_delete = r.boolean(k("pocsag", "crlf_delete"));
    s.pocsag.crlf_replace = r.boolean(k("pocsag", "crlf_replace"));
    s.pocsag.proz3c_replace = r.boolean(k("pocsag", "proz3c_replace"));
    s.pocsag.proz3e_replace = r.boolean(k("pocsag", "proz3e_replace"));
    s.pocsag.zeilentrenner_aktiv = r.boolean(k("pocsag", "zeilentrenner_aktiv"));
    s.pocsag.zeilentrenner_bezeichnung = r.text(k("pocsag", "zeilentrenner_bezeichnung"));
    s.pocsag.zeile_strasse = r.integer(k("pocsag", "zeile_strasse"));
    s.pocsag.zeile_ort = r.integer(k("pocsag", "zeile_ort"));

    // n is fixed at 1 and only the index varies from 0 to 15, which matches the n used by
    // `status_flag_default`.
    for (int i = 0; i < 16; ++i)
        s.fms.status_fzg[i] = r.boolean(k("fms", "fzg_{x}"), 1, i);
    s.fms.autolearn = r.boolean(k("fms", "autolearn"));
    s.fms.status_autoupdate = r.boolean(k("fms", "status_autoupdate"));

    s.filter.aktiv = r.boolean(k("filter", "aktiv"));

    s.melder.show = r.boolean(k("melder", "show"));
    // Here the section name holds the placeholder, not the key: n = 4 reads `aktiv` from
    // `melder{n}` with 4 and fills `receivers[3]`.
    for (int n = 1; n <= 6; ++n) {
        TMelderData& m = s.melder.receivers[n - 1];
        m.aktiv = r.boolean(k("melder{n}", "aktiv"), n);
        m.port = r.text(k("melder{n}", "port"), n);
        m.speed = r.integer(k("melder{n}", "speed"), n);
        m.identifier = r.text(k("melder{n}", "identifier"), n);
    }
    // Same scheme as the pager receivers, with six entries in `s.melderip`.
    for (int n = 1; n <= 6; ++n) {
        TMelderIPData& m = s.melderip[n - 1];
        m.aktiv = r.boolean(k("melderip{n}", "aktiv"), n);
        m.host = r.text(k("melderip{n}", "host"), n);
        m.port = r.integer(k("melderip{n}", "port"), n);
        m.identifier = r.text(k("melderip{n}", "identifier"), n);
    }
    // Two Lardis sections, each with its own ten start strings. The inner reads pass both the
    // section's n and the entry index i, so n = 2 and i = 9 fill
    // `s.lardis[1].ignore_line_startstring[9]`.
    for (int n = 1; n <= 2; ++n) {
        TLardisIniData& l = s.lardis[n - 1];
        l.aktiv = r.boolean(k("lardis{n}", "aktiv"), n);
        l.host = r.text(k("lardis{n}", "host"), n);
        l.port = r.integer(k("lardis{n}", "port"), n);
        l.history_aktiv = r.boolean(k("lardis{n}", "history_aktiv"), n);
        l.mail_aktiv = r.boolean(k("lardis{n}", "mail_aktiv"), n);
        l.radiostatus_aktiv = r.boolean(k("lardis{n}", "radiostatus_aktiv"), n);
        for (int i = 0; i < 10; ++i)
            l.ignore_line_startstring[i] = r.text(k("lardis{n}", "ignore_line_startstring_{i}"), n, i);
    }

    s.tetracontrol.aktiv = r.boolean(k("tetracontrol", "aktiv"));
    s.tetracontrol.host = r.text(k("tetracontrol", "host"));
    s.tetracontrol.port = r.integer(k("tetracontrol", "port"));
    s.tetracontrol.token = r.text(k("tetracontrol", "token"));

    s.mqtt.aktiv = r.boolean(k("mqtt", "aktiv"));
    s.mqtt.host = r.text(k("mqtt", "host"));
    s.mqtt.port = r.integer(k("mqtt", "port"));
    s.mqtt.user = r.text(k("mqtt", "user"));
    s.mqtt.password = r.text(k("mqtt", "password"));
    s.mqtt.keepalive_aktiv = r.boolean(k("mqtt", "keepalive_aktiv"));
    // The three subscriptions share the key pattern `subscribe{n}` but fill three separate fields,
    // so n is written out for each one rather than looped.
    s.mqtt.subscribe = r.text(k("mqtt", "subscribe{n}"), 1);
    s.mqtt.subscribe2 = r.text(k("mqtt", "subscribe{n}"), 2);
    s.mqtt.subscribe3 = r.text(k("mqtt", "subscribe{n}"), 3);

    s.multicast.aktiv = r.boolean(k("multicast", "aktiv"));
    s.multicast.host = r.text(k("multicast", "host"));
    s.multicast.port = r.integer(k("multicast", "port"));
    s.multicast.ils = r.text(k("multicast", "ils"));
    s.multicast.filter = r.text(k("multicast", "filter"));

    s.httptrigger.aktiv = r.boolean(k("httptrigger", "aktiv"));
    s.httptrigger.port = r.integer(k("httptrigger", "port"));

    s.folderwatch.aktiv = r.boolean(k("folderwatch", "aktiv"));
    s.folderwatch.backup = r.boolean(k("folderwatch", "backup"));
    s.folderwatch.dir = r.text(k("folderwatch", "dir"));
    s.folderwatch.backupdir = r.text(k("folderwatch", "backupdir"));

    s.wartung.intervall = r.integer(k("wartung", "intervall"));
    s.wartung.logfile_check_intervall = r.integer(k("wartung", "logfile_check_intervall"));
    s.wartung.alarmdata_ttl = r.integer(k("wartung", "alarmdata_ttl"));

    s.soundcards.dir = r.text(k("soundcards", "dir"));
    s.soundcards.days = r.integer(k("soundcards", "days"));
    s.soundcards.freespace = r.integer(k("soundcards", "freespace"));
    // The key has only `{i}`, but 1 is still passed in the n position so that the index goes
    // second. Cards 0 to 3 fill `s.soundcards.cards[0..3]`.
    for (int i = 0; i < 4; ++i) {
        TSoundcardData& card = s.soundcards.cards[i];
        card.record = r.boolean(k("soundcards", "card{i}_record"), 1, i);
        card.id = r.integer(k("soundcards", "card{i}_id"), 1, i);
        card.prefix = r.text(k("soundcards", "card{i}_prefix"), 1, i);
        card.gain = r.integer(k("soundcards", "card{i}_gain"), 1, i);
    }

    s.websocket.show = r.boolean(k("websocket", "show"));
    s.websocket.aktiv = r.boolean(k("websocket", "aktiv"));
    s.websocket.identifier = r.text(k("websocket", "identifier"));
    s.timer.show = r.boolean(k("timer", "show"));
    s.timer.aktiv = r.boolean(k("timer", "aktiv"));
    s.texterkennung.show = r.boolean(k("texterkennung", "show"));
    s.texterkennung.aktiv = r.boolean(k("texterkennung", "aktiv"));
    s.rts.aktiv = r.boolean(k("rts", "aktiv"));
    s.rts.show = r.boolean(k("rts", "show"));
    s.rts.port = r.text(k("rts", "port"));

    s.decodercheck.aktiv = r.boolean(k("decodercheck", "aktiv"));
    s.decodercheck.devicenumber = r.integer(k("decodercheck", "devicenumber"));
    s.decodercheck.sound_file = r.text(k("decodercheck", "sound_file"));
    s.decodercheck.max_no_signal_seconds = r.integer(k("decodercheck", "max_no_signal_seconds"));
    // The long names of these two reads only force a line break; they are ordinary integer keys of
    // the same section.
    s.decodercheck.min_between_playsound_seconds =
        r.integer(k("decodercheck", "min_between_playsound_seconds"));
    s.decodercheck.max_waiting_signal_after_sound =
        r.integer(k("decodercheck", "max_waiting_signal_after_sound"));
    s.decodercheck.reboot_system = r.boolean(k("decodercheck", "reboot_system"));

    s.send_error_reports.aktiv = r.boolean(k("send_error_reports", "aktiv"));
    s.message_proxy_monitord.aktiv = r.boolean(k("message_proxy_monitord", "aktiv"));
    s.message_proxy_monitord.port = r.number_text(k("message_proxy_monitord", "port"));
    s.wus_check.aktiv = r.boolean(k("wus_check", "aktiv"));
    // The debug level is read last, like every other key, and is not used by any read above.
    s.debug.level = r.integer(k("debug", "level"));
}
