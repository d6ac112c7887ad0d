#include "admin/ui/settings/admin_settings.h"

#include "common/ini/ini_file.h"
#include "common/settings/konfig_writer.h"

#include "bv_test_paths.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray file_bytes(const char* name) {
    QFile f(QStringLiteral(BVWINS_SOURCE_DIR "/tests/admin/ui/data/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TAdminSettings read_settings(const QByteArray& text, QStringList* warnings = nullptr) {
    TAdminSettings s;
    s.read(IniFile::fromText(text), "/opt/bv/", warnings);
    return s;
}

QByteArray written_into(const TAdminSettings& s, const QByteArray& text) {
    TIniEditor ini = TIniEditor::fromText(text);
    s.write(ini);
    return ini.text();
}

} // namespace

// Reading a file that sets every key and saving into it changes no byte, with LF or CR LF line
// ends and a byte-order mark; every value survives a save into an empty file.
TEST(AdminSettings, FullFileReadAndWrittenBackUnchanged) {
    const QByteArray lf = file_bytes("konfig_full.ini");
    ASSERT_FALSE(lf.isEmpty());
    const QByteArray crlf = "\xEF\xBB\xBF" + QByteArray(lf).replace("\n", "\r\n");
    for (const QByteArray& text : {lf, crlf}) {
        QStringList warnings;
        const TAdminSettings s = read_settings(text, &warnings);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        EXPECT_EQ(written_into(s, text), text);

        // Saved into an empty file and read again, then saved into the full file: a field that
        // is not read or not written would come back with its default and change the file.
        const TAdminSettings again = read_settings(written_into(s, QByteArray()));
        EXPECT_EQ(written_into(again, text), text);
    }
}

// A few fields of the full file, one per kind of key and record.
TEST(AdminSettings, FullFileFields) {
    const TAdminSettings s = read_settings(file_bytes("konfig_full.ini"));
    EXPECT_EQ(s.db.name, "station.db");
    EXPECT_EQ(s.db.type, "sqlite");
    EXPECT_EQ(s.backup_dir, "/srv/bv/sicherung/");
    EXPECT_EQ(s.httpserver.port, "0x51"); // a number held as text stays as written
    EXPECT_EQ(s.traffic.sendername, "FW Nord");
    EXPECT_FALSE(s.traffic.ssl);
    EXPECT_EQ(s.tetra.radios[3].speed, 115200);
    EXPECT_EQ(s.tetra.radios[0].alarmart, "LIP");
    EXPECT_TRUE(s.tetra.radios[0].ils.isEmpty()); // the service's key, not read here
    EXPECT_TRUE(s.cult_show);
    EXPECT_EQ(s.cult[2].port, "6003");
    EXPECT_EQ(s.soundcards.cards[3].gain, 70);
    EXPECT_TRUE(s.soundcards.cards[0].prefix.isEmpty());
    EXPECT_EQ(s.melder.receivers[5].speed, 57600);
    EXPECT_TRUE(s.melder.receivers[0].identifier.isEmpty());
    EXPECT_EQ(s.melderip[5].port, 5007);
    EXPECT_FALSE(s.battery_show);
    EXPECT_TRUE(s.delay.aktiv);
    EXPECT_EQ(s.mqtt.subscribe[2], "pegel/1");
    EXPECT_EQ(s.mqtt.qos_interval, 15);
}

// Without a file every field takes the administration program's default.
TEST(AdminSettings, EmptyFileGivesTheProgramsDefaults) {
    const TAdminSettings s = read_settings(QByteArray());
    struct Case {
        const char* key;
        QString got;
        const char* expected;
    };
    const auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    const auto i = [](int v) { return QString::number(v); };
    const Case cases[] = {
        {"[db] name", s.db.name, "bvwins.mdb"},
        {"[db] dir", s.db.dir, "/opt/bv/"},
        {"[db] type", s.db.type, "ado"},
        {"[logging] dir", s.logging.dir, "/opt/bv/log/"},
        {"[debug] level", i(s.debug.level), "0"},
        {"[backup] dir", s.backup_dir, "/opt/bv/backup/"},
        {"[update] aktiv", b(s.update.aktiv), "1"},
        {"[update] channel", i(s.update.channel), "0"},
        {"[httpserver] port", s.httpserver.port, "81"},
        {"[httpserver] aktiv", b(s.httpserver.aktiv), "1"},
        {"[traffic] delay", s.traffic.delay, "0"},
        {"[traffic] retries", s.traffic.retries, "3"},
        {"[traffic] retry_seconds", s.traffic.retry_seconds, "10"},
        {"[traffic] ssl", b(s.traffic.ssl), "1"},
        {"[traffic] nossl", b(s.traffic.nossl), "0"},
        {"[alarm] doppel_timeout", s.alarm.doppel_timeout, "20"},
        {"[expressalarm] ttl", i(s.expressalarm.ttl), "30"},
        {"[proxy] port", i(s.proxy.port), "80"},
        {"[fms32] host", s.fms32.host, "127.0.0.1"},
        {"[monitord] port", s.monitord.port, "9333"},
        {"[poc32] port", s.poc32.port, "8000"},
        {"[tetra] speed6", i(s.tetra.radios[5].speed), "38400"},
        {"[tetra] hwflow_dtr", b(s.tetra.radios[0].hwflow_dtr), "0"},
        {"[tetra] hwflow_rts3", b(s.tetra.radios[2].hwflow_rts), "0"},
        {"[tetra] port2", s.tetra.radios[1].port, "com3"},
        {"[cult] ip3", s.cult[2].ip, "127.0.0.1"},
        {"[cult] port2", s.cult[1].port, "6000"},
        {"[telnet] port", s.telnet.port, "9000"},
        {"[ipc] aktiv", b(s.ipc.aktiv), "1"},
        {"[ipc] port", i(s.ipc.port), "8999"},
        {"[httptrigger] port", i(s.httptrigger.port), "83"},
        {"[soundcards] days", i(s.soundcards.days), "10"},
        {"[soundcards] freespace", i(s.soundcards.freespace), "20"},
        {"[soundcards] card3_gain", i(s.soundcards.cards[3].gain), "40"},
        {"[pocsag] ack_delete", b(s.pocsag.ack_delete), "1"},
        {"[pocsag] crlf_replace", b(s.pocsag.crlf_replace), "0"},
        {"[gsm] speed", i(s.gsm.speed), "9600"},
        {"[gsm] chip", s.gsm.chip, "egs3"},
        {"[rts] port", s.rts.port, "com1"},
        {"[melder4] speed", i(s.melder.receivers[3].speed), "9600"},
        {"[melderip5] host", s.melderip[4].host, "127.0.0.1"},
        {"[melderip5] port", i(s.melderip[4].port), "5006"},
        {"[battery] show", b(s.battery_show), "1"},
        {"[lardis] history_aktiv", b(s.lardis[0].history_aktiv), "1"},
        {"[lardis2] port", i(s.lardis[1].port), "2002"},
        {"[lardis2] history_aktiv", b(s.lardis[1].history_aktiv), "0"},
        {"[lardis2] radiostatus_aktiv", b(s.lardis[1].radiostatus_aktiv), "0"},
        {"[tetracontrol] port", i(s.tetracontrol.port), "8080"},
        {"[multicast] host", s.multicast.host, "224.0.0.1"},
        {"[multicast] port", i(s.multicast.port), "10000"},
        {"[texterkennung] show", b(s.texterkennung.show), "1"},
        {"[texterkennung] aktiv", b(s.texterkennung.aktiv), "1"},
        {"[message_proxy_monitord] port", s.message_proxy_monitord.port, "9334"},
        {"[mqtt] port", i(s.mqtt.port), "1883"},
        {"[mqtt] qos_level", i(s.mqtt.qos_level), "0"},
        {"[mqtt] qos_timeout", i(s.mqtt.qos_timeout), "60"},
        {"[mqtt] qos_interval", i(s.mqtt.qos_interval), "60"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.key;
}

// Saving the defaults writes every key the program writes, in its order, and no other; an aktiv
// switch whose show switch is off stays out of the file.
TEST(AdminSettings, SavingTheDefaultsWritesEveryWrittenKey) {
    const QByteArray saved = written_into(read_settings(QByteArray()), QByteArray());
    EXPECT_EQ(saved, file_bytes("konfig_defaults_saved.ini"));
    const IniFile ini = IniFile::fromText(saved);
    EXPECT_FALSE(ini.value("qualify", "aktiv").has_value());
    EXPECT_EQ(ini.value("texterkennung", "aktiv"), "1"); // show is on by default here
    EXPECT_FALSE(ini.hasSection("db") || ini.hasSection("proxy") || ini.hasSection("ipc"));
}

// Show switches decide whether their aktiv key is written; the others keep the file's value.
TEST(AdminSettings, AktivKeysFollowTheirShowSwitch) {
    const QByteArray text = "[qualify]\nshow=0\naktiv=1\n[iow]\nshow=1\naktiv=0\n";
    TAdminSettings s = read_settings(text);
    s.qualify.aktiv = false;
    s.iow.aktiv = true;
    const IniFile saved = IniFile::fromText(written_into(s, text));
    EXPECT_EQ(saved.value("qualify", "aktiv"), "1");
    EXPECT_EQ(saved.value("iow", "aktiv"), "1");
}
