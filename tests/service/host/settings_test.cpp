#include "service/core/settings/ini_read_konfig.h"

#include <gtest/gtest.h>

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
