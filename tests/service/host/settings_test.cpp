/*
 * Checks how ini_read_konfig fills a TServiceSettings from konfig.ini text for the program
 * directory /opt/bv/, and which warning lines it appends to the list it is given. The read()
 * helper parses text in memory. The tests then compare fields and converter methods such as
 * http_retries() or cult_port(), which apply their own defaults. Cases cover an empty file,
 * missing versus malformed numbers, out-of-range numbers, meaningful zeros, hex and boolean
 * conversions, and numbered sections and keys. The last test dumps every field in a fixed order
 * and compares it line by line with recorded .expected files.
 */
#include "service/core/settings/ini_read_konfig.h"

#include <QFile>
#include <gtest/gtest.h>

#include "bv_test_paths.h"
#include <algorithm>
#include <type_traits>

namespace {

// Result of one read: the filled settings and the warnings collected while reading.
struct Read {
    TServiceSettings s;
    QStringList warnings;
};

// Reads text as konfig.ini with /opt/bv/ as the program directory, from which default paths are
// built; for example the log dir becomes /opt/bv/log/.
Read read(const char* text) {
    Read r;
    ini_read_konfig(r.s, IniFile::fromText(text), "/opt/bv/", &r.warnings);
    return r;
}

} // namespace

TEST(Settings, DefaultsWithoutFile) {
    // Empty text means every key is missing: defaults only, and no warning, since a missing key is
    // no error.
    const Read r = read("");
    const TServiceSettings& s = r.s;
    EXPECT_TRUE(r.warnings.isEmpty());
    EXPECT_EQ(s.db_file(), "/opt/bv/bvwins.mdb");
    EXPECT_EQ(s.logging.dir, "/opt/bv/log/");
    EXPECT_EQ(s.logging.days, 30);
    EXPECT_TRUE(s.ipc.aktiv);
    EXPECT_EQ(s.ipc.port, 8999);
    EXPECT_TRUE(s.httpserver.aktiv);
    EXPECT_EQ(s.httpserver_port(), 81);
    EXPECT_TRUE(s.wus_check.aktiv);
    EXPECT_TRUE(s.texterkennung.aktiv);
    EXPECT_FALSE(s.telnet.aktiv);
    EXPECT_EQ(s.telnet_port(), 9000);
    // These interfaces are all off by default, and so is each tetra radio below.
    EXPECT_FALSE(s.fms32.aktiv || s.poc32.aktiv || s.monitord.aktiv || s.cult[0].aktiv || s.mqtt.aktiv ||
                 s.gsm.aktiv || s.iow.aktiv || s.rts.aktiv);
    for (const auto& t : s.tetra.radios)
        EXPECT_FALSE(t.aktiv);
    // Numbered receivers get their 1-based number as identifier, so receivers[3] has "4" and
    // melderip[5] has "6"; the lardis ports count up from 2001 the same way.
    EXPECT_EQ(s.melder.receivers[3].identifier, "4");
    EXPECT_EQ(s.melderip[5].identifier, "6");
    EXPECT_EQ(s.lardis[0].port, 2001);
    EXPECT_EQ(s.lardis[1].port, 2002);
    // cards[2] is the third card, hence the prefix "Soundkarte3".
    EXPECT_EQ(s.soundcards.cards[2].prefix, "Soundkarte3");
    EXPECT_EQ(s.soundcards.dir, "/opt/bv/aufnahme/");
    EXPECT_EQ(s.folderwatch.dir, "/opt/bv/folderwatch/");
    EXPECT_EQ(s.decodercheck.sound_file, "/opt/bv/CA90C.wav");
    EXPECT_EQ(s.websocket.identifier, "00:00:00:00:00:00");
    // The first tetra radio defaults to com3 at 9600 baud, with DTR flow control on and CTS off.
    EXPECT_EQ(s.tetra.radios[0].port, "com3");
    EXPECT_EQ(s.tetra.radios[0].speed, 9600);
    EXPECT_TRUE(s.tetra.radios[0].hwflow_dtr);
    EXPECT_FALSE(s.tetra.radios[0].hwflow_cts);
    EXPECT_EQ(s.debug.level, 0);
}

TEST(Settings, TrafficTextNumbersMissingVersusMalformed) {
    // One row holds the konfig text, the three converted traffic numbers expected and the warning
    // count.
    struct Case {
        const char* file;
        int delay, retries, retry_seconds;
        qsizetype warnings;
    };
    // A missing key and a malformed one differ. Absent, retries is 4 and retry_seconds is 10;
    // unreadable, they are 3 and 30, each with a warning. delay is 0 either way. The third row
    // shows that upper-case section and key names are matched and that hex 0x2 is read as 2.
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

// A replacement of the alarm-API hosts that is no http or https address fails every alarm: one
// "!!!" line, the value kept as it stands.
TEST(Settings, UnusableAlarmApiUrlGivesOneLine) {
    struct Case {
        const char* url;
        bool usable;
    };
    // A blank value, either scheme in any case, and a value padded with spaces pass. Other
    // schemes, no scheme, or a scheme without a host give the warning.
    const Case cases[] = {
        {"", true},
        {"http://127.0.0.1:8080/", true},
        {"HTTPS://alarm.example.org/api/v1", true},
        {" https://alarm.example.org ", true},
        {"ftp://alarm.example.org/", false},
        {"alarm.example.org/api", false},
        {"http://", false},
        {"file:///etc/passwd", false},
        {"v-traffic-url", false},
    };
    for (const Case& c : cases) {
        // Builds a one-section file, url=<value> under [traffic].
        const Read r = read(QByteArray("[traffic]\nurl=") + c.url + "\n");
        // The value is stored trimmed in every case, usable or not.
        EXPECT_EQ(r.s.traffic.url, QString(c.url).trimmed()) << c.url;
        if (c.usable) {
            EXPECT_TRUE(r.warnings.isEmpty()) << c.url;
            continue;
        }
        ASSERT_EQ(r.warnings.size(), 1) << c.url;
        // The single warning starts with "!!!" and repeats the trimmed value in brackets.
        EXPECT_EQ(r.warnings[0], QStringLiteral("!!! konfig.ini [traffic] url: [%1] ist keine http- oder "
                                                "https-Adresse, kein Alarm kann gesendet werden")
                                     .arg(QString(c.url).trimmed()));
    }
}

// Out-of-bounds numbers reach the service's fields and converters as the key's default.
TEST(Settings, OutOfBoundsNumbersTakeTheDefault) {
    // Each of the seven keys is out of range for its field: too large, negative, or zero where
    // zero is not accepted.
    const Read r = read("[traffic]\nretry_seconds=2147483647\nretries=-1\n[httpserver]\nport=-81\n"
                        "[telnet]\nport=70000\n[mqtt]\nport=0\n[cult]\nport2=65536\n[logging]\ndays=0\n");
    // Out-of-range retry_seconds and retries fall back to the missing-key values 10 and 4, not to
    // the malformed-value ones 30 and 3 seen above.
    EXPECT_EQ(r.s.http_retry_seconds(), 10);
    EXPECT_EQ(r.s.http_retries(), 4);
    EXPECT_EQ(r.s.httpserver_port(), 81);
    EXPECT_EQ(r.s.telnet_port(), 9000);
    EXPECT_EQ(r.s.mqtt.port, 1883);
    // cult_port(2) reads port2 of [cult]; 65536 is one past the highest TCP port, so the default
    // 6000 comes back.
    EXPECT_EQ(r.s.cult_port(2), 6000);
    EXPECT_EQ(r.s.logging.days, 30); // 0 would delete today's logs
    // One warning per key, each a "!!" line with "liegt nicht zwischen", where an unusable url
    // gets "!!!".
    EXPECT_EQ(r.warnings.size(), 7);
    for (const QString& w : r.warnings)
        EXPECT_TRUE(w.startsWith("!! konfig.ini [") && w.contains("liegt nicht zwischen")) << w.toStdString();
}

// 0 means something for these keys (one attempt; a clean-up or report at every maintenance tick;
// nothing kept beyond the current second; a watchdog limit reached at once): the service keeps it.
TEST(Settings, ZeroIsKeptWhereItHasAMeaning) {
    // The same keys set to 0 must be kept without a warning.
    const Read r =
        read("[traffic]\nretries=0\n[wartung]\nalarmdata_ttl=0\nlogfile_check_intervall=0\n"
             "[qualify]\nrepeat=0\n[expressalarm]\nttl=0\n[poc32]\nttl=0\n[alarm]\ndoppel_timeout=0\n"
             "[decodercheck]\nmax_no_signal_seconds=0\nmax_waiting_signal_after_sound=0\n");
    EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join('\n').toStdString();
    EXPECT_EQ(r.s.http_retries(), 0);
    EXPECT_EQ(r.s.wartung.alarmdata_ttl, 0);
    EXPECT_EQ(r.s.wartung.logfile_check_intervall, 0);
    EXPECT_EQ(r.s.qualify.repeat, 0);
    EXPECT_EQ(r.s.expressalarm.ttl, 0);
    EXPECT_EQ(r.s.poc32.ttl, 0);
    // 0 comes back as read, while a malformed value gives 20, as the next test shows.
    EXPECT_EQ(r.s.alarm_doppel_timeout(), 0);
    EXPECT_EQ(r.s.decodercheck.max_no_signal_seconds, 0);
    EXPECT_EQ(r.s.decodercheck.max_waiting_signal_after_sound, 0);
}

TEST(Settings, MalformedDoubleTimeoutKeepsDoubleTestsOn) {
    // A word where a number belongs: the timeout becomes 20 rather than 0, and one "!!" warning
    // names the key.
    const Read r = read("[alarm]\ndoppel_timeout=zwanzig\n");
    EXPECT_EQ(r.s.alarm_doppel_timeout(), 20);
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_TRUE(r.warnings[0].startsWith("!! ")) << r.warnings[0].toStdString();
    EXPECT_TRUE(r.warnings[0].contains("doppel_timeout"));
    // A well-formed value passes through unchanged.
    EXPECT_EQ(read("[alarm]\ndoppel_timeout=45\n").s.alarm_doppel_timeout(), 45);
}

TEST(Settings, IntegerAndBooleanConversions) {
    // Days=0x1F is hex for 31, and [Logging] with Days matches despite the case. Booleans are read
    // as numbers: -1 and 2 are true, 0 is false, and a word like yes counts as malformed.
    const Read r = read("[Logging]\nDays=0x1F\n"
                        "[qualify]\nrepeat=12abc\naktiv=-1\n"
                        "[ipc]\naktiv=0\nport=\n"
                        "[httpserver]\naktiv=yes\n"
                        "[texterkennung]\naktiv=2\n");
    EXPECT_EQ(r.s.logging.days, 31);
    EXPECT_EQ(r.s.qualify.repeat, 60); // digits followed by letters: the default
    EXPECT_TRUE(r.s.qualify.aktiv);
    EXPECT_FALSE(r.s.ipc.aktiv);
    // An empty value counts as missing: the default port and no warning, which leaves two warnings
    // in all.
    EXPECT_EQ(r.s.ipc.port, 8999);
    EXPECT_TRUE(r.s.httpserver.aktiv); // "yes" is no number: the default
    EXPECT_TRUE(r.s.texterkennung.aktiv);
    EXPECT_EQ(r.warnings.size(), 2); // repeat, [httpserver] aktiv
}

TEST(Settings, StatusFlagDefaultsAndOverrides) {
    // Defaults per status index 0 to f: only 1 to 4, 6 to 8 and 10 are on.
    const bool expected[16] = {false, true,  true, true,  true,  false, true,  true,
                               true,  false, true, false, false, false, false, false};
    // fzg keys give the status index as a hex digit, so fzg_A is index 10. A number right after
    // fzg selects the radio: fzg2_f sets radios[1] at index 15, while fzg_5 without a number sets
    // radios[0].
    const Read r = read("[fms]\nfzg_0=1\nfzg_A=0\n[tetra]\nfzg2_f=1\nfzg_5=1\n");
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(status_flag_default(i), expected[i]) << i;
        // No key touches radios[2], so it must match the defaults exactly.
        EXPECT_EQ(r.s.tetra.radios[2].status_fzg[i], expected[i]) << i;
    }
    EXPECT_TRUE(r.s.fms.status_fzg[0]);
    // fzg_A=0 turns off a status that is on by default.
    EXPECT_FALSE(r.s.fms.status_fzg[10]);
    EXPECT_TRUE(r.s.tetra.radios[1].status_fzg[15]);
    EXPECT_TRUE(r.s.tetra.radios[0].status_fzg[5]);
    // The key meant for radios[0] leaves radios[1] at its default.
    EXPECT_FALSE(r.s.tetra.radios[1].status_fzg[5]);
}

TEST(Settings, RepeatedSectionsAndRadioKeys) {
    // Radio keys carry the radio number after the name: aktiv3, port3 and ctsp3_0 belong to
    // radios[2], and keys without a number belong to radios[0]. Repeated sections carry the number
    // in the section name: [melder6] is receivers[5], [melderip2] is melderip[1], and [lardis2] is
    // lardis[1].
    const Read r = read("[tetra]\naktiv3=1\nport3=/dev/ttyUSB0\nart3=LIP\nctsp3_0=AT+X\nctsp_19=AT+Y\n"
                        "[melder6]\naktiv=1\nidentifier=X\n"
                        "[melderip2]\nport=6000\n"
                        "[lardis2]\nignore_line_startstring_9=#\n"
                        "[db]\ndir=/data/bv\n");
    EXPECT_TRUE(r.s.tetra.radios[2].aktiv);
    EXPECT_EQ(r.s.tetra.radios[2].port, "/dev/ttyUSB0");
    EXPECT_EQ(r.s.tetra.radios[2].alarmart, "LIP");
    EXPECT_EQ(r.s.tetra.radios[2].ctsp[0], "AT+X");
    EXPECT_EQ(r.s.tetra.radios[0].ctsp[19], "AT+Y");
    EXPECT_TRUE(r.s.melder.receivers[5].aktiv);
    EXPECT_EQ(r.s.melder.receivers[5].identifier, "X");
    EXPECT_EQ(r.s.melderip[1].port, 6000);
    EXPECT_EQ(r.s.lardis[1].ignore_line_startstring[9], "#");
    EXPECT_EQ(r.s.db_file(), "/data/bvbvwins.mdb"); // no separator of its own
}

// Every field of the settings with the key it comes from, as "label=value" lines; derived values
// after them. A konfig.ini that sets every key, one with malformed numbers and an empty one must
// read exactly as recorded in the .expected files.
namespace {

QStringList dump(const TServiceSettings& s) {
    QStringList out;
    // add formats by type: a bool as true or false, an int in decimal, and any other value
    // appended to the label as it is, so that value must concatenate with a QString.
    const auto add = [&out](const QString& label, const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>)
            out << label + (v ? QStringLiteral("=true") : QStringLiteral("=false"));
        else if constexpr (std::is_same_v<V, int>)
            out << label + QStringLiteral("=") + QString::number(v);
        else
            out << label + QStringLiteral("=") + v;
    };
    // n gives the key name for entry i of a numbered group: the first entry has no number and the
    // others their 1-based number, so n("port", 2) is "port3".
    const auto n = [](const char* key, int i) {
        return i == 0 ? QString(key) : key + QString::number(i + 1);
    };
    add("[db] name", s.db.name);
    add("[db] dir", s.db.dir);
    add("[logging] dir", s.logging.dir);
    add("[logging] days", s.logging.days);
    add("[logging] sqlite", s.logging.sqlite);
    add("[update] aktiv", s.update.aktiv);
    add("[httpserver] port", s.httpserver.port);
    add("[httpserver] aktiv", s.httpserver.aktiv);
    add("[httpserver] logging_hours", s.httpserver.logging_hours);
    add("[httpserver] ip", s.httpserver.ip);
    add("[traffic] delay", s.traffic.delay);
    add("[traffic] retries", s.traffic.retries);
    add("[traffic] retry_seconds", s.traffic.retry_seconds);
    add("[traffic] sendername", s.traffic.sendername);
    add("[traffic] nossl", s.traffic.nossl);
    add("[traffic] url", s.traffic.url);
    add("[alarm] doppel_timeout", s.alarm.doppel_timeout);
    add("[alarm] doppel_ignore_text", s.alarm.doppel_ignore_text);
    add("[alarm] record", s.alarm.record);
    add("[alarm] record_time_min", s.alarm.record_time_min);
    add("[alarm] record_time_max", s.alarm.record_time_max);
    add("[proxy] server", s.proxy.server);
    add("[proxy] port", s.proxy.port);
    add("[proxy] username", s.proxy.username);
    add("[proxy] password", s.proxy.password);
    add("[fms32] host", s.fms32.host);
    add("[fms32] port", s.fms32.port);
    add("[fms32] aktiv", s.fms32.aktiv);
    add("[monitord] host", s.monitord.host);
    add("[monitord] port", s.monitord.port);
    add("[monitord] aktiv", s.monitord.aktiv);
    add("[poc32] host", s.poc32.host);
    add("[poc32] port", s.poc32.port);
    add("[poc32] passwort", s.poc32.passwort);
    add("[poc32] aktiv", s.poc32.aktiv);
    add("[poc32] ttl", s.poc32.ttl);
    add("[cult] ip", s.cult[0].ip);
    add("[cult] port", s.cult[0].port);
    add("[cult] aktiv", s.cult[0].aktiv);
    add("[cult] ip2", s.cult[1].ip);
    add("[cult] port2", s.cult[1].port);
    add("[cult] aktiv2", s.cult[1].aktiv);
    add("[cult] ip3", s.cult[2].ip);
    add("[cult] port3", s.cult[2].port);
    add("[cult] aktiv3", s.cult[2].aktiv);
    add("[tetra] service_13_status", s.tetra.service_13_status);
    add("[tetra] service_109_status", s.tetra.service_109_status);
    // For r = 1 the labels read aktiv2, port2 and so on. The ctsp keys take a decimal index 0 to
    // 19 and the fzg keys a lower-case hex digit, so the last fzg label of radio 2 is fzg2_f.
    for (int r = 0; r < 6; ++r) {
        const TTetraData& t = s.tetra.radios[r];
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
    add("[expressalarm] ttl", s.expressalarm.ttl);
    add("[qualify] show", s.qualify.show);
    add("[qualify] aktiv", s.qualify.aktiv);
    add("[qualify] repeat", s.qualify.repeat);
    add("[eventqualify] show", s.eventqualify.show);
    add("[eventqualify] aktiv", s.eventqualify.aktiv);
    add("[iow] show", s.iow.show);
    add("[iow] aktiv", s.iow.aktiv);
    add("[telnet] show", s.telnet.show);
    add("[telnet] aktiv", s.telnet.aktiv);
    add("[telnet] port", s.telnet.port);
    add("[ipc] aktiv", s.ipc.aktiv);
    add("[ipc] port", s.ipc.port);
    add("[gsm] aktiv", s.gsm.aktiv);
    add("[gsm] show", s.gsm.show);
    add("[gsm] speed", s.gsm.speed);
    add("[gsm] port", s.gsm.port);
    add("[gsm] chip", s.gsm.chip);
    add("[gsm] dnr", s.gsm.dnr);
    add("[gsm] use_escape_char", s.gsm.use_escape_char);
    add("[pocsag] ack_delete", s.pocsag.ack_delete);
    add("[pocsag] null_delete", s.pocsag.null_delete);
    add("[pocsag] eot_delete", s.pocsag.eot_delete);
    add("[pocsag] crlf_delete", s.pocsag.crlf_delete);
    add("[pocsag] crlf_replace", s.pocsag.crlf_replace);
    add("[pocsag] proz3c_replace", s.pocsag.proz3c_replace);
    add("[pocsag] proz3e_replace", s.pocsag.proz3e_replace);
    add("[pocsag] zeilentrenner_aktiv", s.pocsag.zeilentrenner_aktiv);
    add("[pocsag] zeilentrenner_bezeichnung", s.pocsag.zeilentrenner_bezeichnung);
    add("[pocsag] zeile_strasse", s.pocsag.zeile_strasse);
    add("[pocsag] zeile_ort", s.pocsag.zeile_ort);
    // Same lower-case hex digit as the tetra flags: fzg_a is index 10.
    for (int i = 0; i < 16; ++i)
        add("[fms] fzg_" + QString::number(i, 16), s.fms.status_fzg[i]);
    add("[fms] autolearn", s.fms.autolearn);
    add("[fms] status_autoupdate", s.fms.status_autoupdate);
    add("[filter] aktiv", s.filter.aktiv);
    add("[melder] show", s.melder.show);
    for (int r = 0; r < 6; ++r) {
        // Here the number goes into the section name: [melder], [melder2] up to [melder6].
        const QString k = u'[' + n("melder", r) + "] ";
        add(k + "aktiv", s.melder.receivers[r].aktiv);
        add(k + "port", s.melder.receivers[r].port);
        add(k + "speed", s.melder.receivers[r].speed);
        add(k + "identifier", s.melder.receivers[r].identifier);
    }
    for (int r = 0; r < 6; ++r) {
        const QString k = u'[' + n("melderip", r) + "] ";
        add(k + "aktiv", s.melderip[r].aktiv);
        add(k + "host", s.melderip[r].host);
        add(k + "port", s.melderip[r].port);
        add(k + "identifier", s.melderip[r].identifier);
    }
    // Two lardis sections, each with ten ignore_line_startstring entries numbered from 0.
    for (int r = 0; r < 2; ++r) {
        const TLardisIniData& l = s.lardis[r];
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
    add("[tetracontrol] aktiv", s.tetracontrol.aktiv);
    add("[tetracontrol] host", s.tetracontrol.host);
    add("[tetracontrol] port", s.tetracontrol.port);
    add("[tetracontrol] token", s.tetracontrol.token);
    add("[mqtt] aktiv", s.mqtt.aktiv);
    add("[mqtt] host", s.mqtt.host);
    add("[mqtt] port", s.mqtt.port);
    add("[mqtt] user", s.mqtt.user);
    add("[mqtt] password", s.mqtt.password);
    add("[mqtt] keepalive_aktiv", s.mqtt.keepalive_aktiv);
    add("[mqtt] subscribe", s.mqtt.subscribe[0]);
    add("[mqtt] subscribe2", s.mqtt.subscribe[1]);
    add("[mqtt] subscribe3", s.mqtt.subscribe[2]);
    add("[multicast] aktiv", s.multicast.aktiv);
    add("[multicast] host", s.multicast.host);
    add("[multicast] port", s.multicast.port);
    add("[multicast] ils", s.multicast.ils);
    add("[multicast] filter", s.multicast.filter);
    add("[httptrigger] aktiv", s.httptrigger.aktiv);
    add("[httptrigger] port", s.httptrigger.port);
    add("[httptrigger] ip", s.httptrigger.ip);
    add("[folderwatch] aktiv", s.folderwatch.aktiv);
    add("[folderwatch] backup", s.folderwatch.backup);
    add("[folderwatch] dir", s.folderwatch.dir);
    add("[folderwatch] backupdir", s.folderwatch.backupdir);
    add("[wartung] intervall", s.wartung.intervall);
    add("[wartung] logfile_check_intervall", s.wartung.logfile_check_intervall);
    add("[wartung] alarmdata_ttl", s.wartung.alarmdata_ttl);
    add("[soundcards] dir", s.soundcards.dir);
    add("[soundcards] days", s.soundcards.days);
    add("[soundcards] freespace", s.soundcards.freespace);
    // Sound cards are labelled card0 to card3 with a zero-based number, unlike the numbered
    // sections above.
    add("[soundcards] card0_record", s.soundcards.cards[0].record);
    add("[soundcards] card0_id", s.soundcards.cards[0].id);
    add("[soundcards] card0_prefix", s.soundcards.cards[0].prefix);
    add("[soundcards] card0_gain", s.soundcards.cards[0].gain);
    add("[soundcards] card1_record", s.soundcards.cards[1].record);
    add("[soundcards] card1_id", s.soundcards.cards[1].id);
    add("[soundcards] card1_prefix", s.soundcards.cards[1].prefix);
    add("[soundcards] card1_gain", s.soundcards.cards[1].gain);
    add("[soundcards] card2_record", s.soundcards.cards[2].record);
    add("[soundcards] card2_id", s.soundcards.cards[2].id);
    add("[soundcards] card2_prefix", s.soundcards.cards[2].prefix);
    add("[soundcards] card2_gain", s.soundcards.cards[2].gain);
    add("[soundcards] card3_record", s.soundcards.cards[3].record);
    add("[soundcards] card3_id", s.soundcards.cards[3].id);
    add("[soundcards] card3_prefix", s.soundcards.cards[3].prefix);
    add("[soundcards] card3_gain", s.soundcards.cards[3].gain);
    add("[websocket] show", s.websocket.show);
    add("[websocket] aktiv", s.websocket.aktiv);
    add("[websocket] identifier", s.websocket.identifier);
    add("[timer] show", s.timer.show);
    add("[timer] aktiv", s.timer.aktiv);
    add("[texterkennung] show", s.texterkennung.show);
    add("[texterkennung] aktiv", s.texterkennung.aktiv);
    add("[rts] aktiv", s.rts.aktiv);
    add("[rts] show", s.rts.show);
    add("[rts] port", s.rts.port);
    add("[decodercheck] aktiv", s.decodercheck.aktiv);
    add("[decodercheck] devicenumber", s.decodercheck.devicenumber);
    add("[decodercheck] sound_file", s.decodercheck.sound_file);
    add("[decodercheck] max_no_signal_seconds", s.decodercheck.max_no_signal_seconds);
    add("[decodercheck] min_between_playsound_seconds", s.decodercheck.min_between_playsound_seconds);
    add("[decodercheck] max_waiting_signal_after_sound", s.decodercheck.max_waiting_signal_after_sound);
    add("[decodercheck] reboot_system", s.decodercheck.reboot_system);
    add("[send_error_reports] aktiv", s.send_error_reports.aktiv);
    add("[message_proxy_monitord] aktiv", s.message_proxy_monitord.aktiv);
    add("[message_proxy_monitord] port", s.message_proxy_monitord.port);
    add("[wus_check] aktiv", s.wus_check.aktiv);
    add("[debug] level", s.debug.level);

    // Derived values come after the raw fields, so a converter's default can be read next to the
    // stored value it replaces.
    add("db_file()", s.db_file());
    add("http_delay()", s.http_delay());
    add("http_retries()", s.http_retries());
    add("http_retry_seconds()", s.http_retry_seconds());
    add("alarm_doppel_timeout()", s.alarm_doppel_timeout());
    add("httpserver_port()", s.httpserver_port());
    add("fms32_port()", s.fms32_port());
    add("monitord_port()", s.monitord_port());
    add("poc32_port()", s.poc32_port());
    // cult_port takes the 1-based connection number, 1 to 3.
    for (int i = 1; i <= 3; ++i)
        add("cult_port(" + QString::number(i) + ")", s.cult_port(i));
    add("telnet_port()", s.telnet_port());
    add("message_proxy_monitord_port()", s.message_proxy_monitord_port());
    return out;
}

// Reads a recorded file as UTF-8 lines. A final newline leaves an empty last element, which is
// dropped so the count matches the dump. A file that cannot be opened yields one line naming it,
// which then fails the comparison.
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
    // The recorded files lie in the source tree, under the directory given by BVWINS_SOURCE_DIR.
    const QString data = QStringLiteral(BVWINS_SOURCE_DIR "/tests/service/host/data/");
    // Each name has an .ini input and an .expected record: one file sets every key, one has
    // malformed numbers, one is empty.
    for (const char* name : {"konfig_full", "konfig_malformed", "konfig_empty"}) {
        const IniFile ini = IniFile::fromFile(data + name + ".ini");
        TServiceSettings s;
        QStringList warnings;
        ini_read_konfig(s, ini, "/opt/bv/", &warnings);
        // Warnings follow the dump, so each recorded file ends with the warning lines in the order
        // they were produced.
        const QStringList actual = dump(s) + warnings;
        const QStringList expected = lines_of(data + name + ".expected");
        // Sizes are compared first, then each line up to the shorter list, with a 1-based line
        // number that points into the .expected file.
        EXPECT_EQ(actual.size(), expected.size()) << name;
        for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
            EXPECT_EQ(actual[i], expected[i]) << name << " line " << i + 1;
    }
}
