/*
 * Checks the settings key table, the typed TKonfigReader over an IniFile, and the line-keeping
 * TIniEditor writer. The table tests expand every key over its instances and items into section
 * and key names. They check that these names are unique without regard to case and that each
 * program's default parses and stays in bounds. The reader tests build an IniFile from text and
 * one reader per program, then compare typed values and the German warning lines the reader
 * collects. The editor tests start from exact bytes (BOM, CRLF, comments, repeated sections), call
 * set, and compare the whole text.
 */
#include "common/settings/konfig_reader.h"
#include "common/settings/konfig_writer.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using P = TKonfigProgram;

// Turns a read of any type into one string so that table cases can compare all four types against
// a single expected column. Number keys go through number_text, which returns the text as written:
// "x" and "0x1F" come back unchanged in the malformed-number test. Integer is printed with
// QString::number, and Boolean becomes "1" or "0".
QString read_as_text(const TKonfigReader& r, const TKonfigKey& k, int instance, int item) {
    switch (k.type) {
    case TKonfigType::Text:
        return r.text(k, instance, item);
    case TKonfigType::Number:
        return r.number_text(k, instance, item);
    case TKonfigType::Integer:
        return QString::number(r.integer(k, instance, item));
    case TKonfigType::Boolean:
        return r.boolean(k, instance, item) ? QStringLiteral("1") : QStringLiteral("0");
    }
    // Only reached if k.type holds a value outside the four enumerators; the empty string keeps
    // every path returning.
    return {};
}

} // namespace

TEST(KonfigKeys, EveryNameOnceAndEveryDefaultReadable) {
    QSet<QString> names;
    for (const TKonfigKey& k : konfig_keys) {
        ASSERT_GE(k.instances, 1);
        ASSERT_GE(k.items, 1);
        // Uses the raw templates, e.g. "tetra aktiv{n}", both to label failures and to match the
        // one exception "traffic delay" below.
        const QString row = QString::fromLatin1(k.section.data(), k.section.size()) + u' ' +
                            QString::fromLatin1(k.key.data(), k.key.size());
        EXPECT_TRUE(k.service || k.admin || k.updater) << row.toStdString();
        // Number keys are exactly those with a nonzero fallback, except traffic delay, whose
        // fallback is 0. The fallback is the value named in a Number key's warning: 3 for traffic
        // retries, even for the service, whose default is 4.
        EXPECT_EQ(k.type == TKonfigType::Number, k.fallback != 0 || row == "traffic delay")
            << row.toStdString();
        if (k.type == TKonfigType::Number) {
            EXPECT_TRUE(k.range.contains(k.fallback)) << row.toStdString();
        }
        if (k.type == TKonfigType::Text || k.type == TKonfigType::Boolean) {
            // Text and Boolean keys carry no bounds; only numbers are range-checked.
            EXPECT_FALSE(k.range.bounded()) << row.toStdString();
        }
        for (int n = 1; n <= k.instances; ++n)
            for (int i = 0; i < k.items; ++i) {
                // E.g. tetra/fzg{n}_{x} with n=2 and i=15 expands to "tetra/fzg2_f"; a remaining
                // '{' means a placeholder was left unreplaced.
                const QString name = konfig_section_name(k, n) + u'/' + konfig_key_name(k, n, i);
                EXPECT_FALSE(name.contains(u'{')) << name.toStdString();
                // Names are compared lowercased because the reader matches sections and keys
                // without regard to case, so two keys differing only in case would read the same
                // line.
                EXPECT_FALSE(names.contains(name.toLower())) << "twice: " << name.toStdString();
                names.insert(name.toLower());
                for (P p : {P::Service, P::Admin, P::Updater}) {
                    const char* def = k.default_of(p);
                    // A null default means this program does not read the key.
                    if (!def)
                        continue;
                    // A default holding '|' lists one value per item, or per instance for
                    // single-item keys. The bar count plus one must match that count, e.g. five
                    // bars for a key with 6 instances and one item.
                    const qsizetype listed = QString::fromLatin1(def).count(u'|');
                    if (listed > 0) {
                        EXPECT_EQ(listed + 1, k.items > 1 ? k.items : k.instances) << row.toStdString();
                    }
                    // The directory argument is what path defaults build on: with "/opt/bv/" the
                    // logging dir default becomes "/opt/bv/log/".
                    const QString value = *konfig_default(k, p, n, i, "/d/");
                    if (k.type != TKonfigType::Text) {
                        // Number defaults must parse as well, although the reader hands Number
                        // values back as text.
                        EXPECT_TRUE(ini_str_to_int(value).has_value()) << name.toStdString();
                    }
                    if (k.type == TKonfigType::Boolean) {
                        EXPECT_TRUE(value == "0" || value == "1") << name.toStdString();
                    }
                    if (k.type == TKonfigType::Integer || k.type == TKonfigType::Number) {
                        const auto number = ini_str_to_int(value);
                        EXPECT_TRUE(number && k.range.contains(*number))
                            << "default out of bounds: " << name.toStdString();
                    }
                }
            }
    }
}

// {n} becomes the instance number, but vanishes for instance 1 (aktiv, melder, ctsp_19). {i}
// becomes the item in decimal (card3_gain). {x} becomes the item in lowercase hex: 15 gives f, 10
// gives a.
TEST(KonfigKeys, IndexPatterns) {
    struct Case {
        const TKonfigKey& key;
        int instance, item;
        const char* section;
        const char* name;
    };
    const Case cases[] = {
        {konfig_key("tetra", "aktiv{n}"), 1, 0, "tetra", "aktiv"},
        {konfig_key("tetra", "aktiv{n}"), 6, 0, "tetra", "aktiv6"},
        {konfig_key("tetra", "ctsp{n}_{i}"), 1, 19, "tetra", "ctsp_19"},
        {konfig_key("tetra", "fzg{n}_{x}"), 2, 15, "tetra", "fzg2_f"},
        {konfig_key("fms", "fzg_{x}"), 1, 10, "fms", "fzg_a"},
        {konfig_key("cult", "port{n}"), 3, 0, "cult", "port3"},
        {konfig_key("melder{n}", "speed"), 1, 0, "melder", "speed"},
        {konfig_key("melderip{n}", "host"), 4, 0, "melderip4", "host"},
        {konfig_key("lardis{n}", "ignore_line_startstring_{i}"), 2, 9, "lardis2",
         "ignore_line_startstring_9"},
        {konfig_key("soundcards", "card{i}_gain"), 1, 3, "soundcards", "card3_gain"},
        {konfig_key("mqtt", "subscribe{n}"), 2, 0, "mqtt", "subscribe2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(konfig_section_name(c.key, c.instance), c.section) << c.name;
        EXPECT_EQ(konfig_key_name(c.key, c.instance, c.item), c.name);
    }
}

// A missing key: each program takes its own default; "-" where the program does not read the key.
TEST(KonfigKeys, DefaultsOfEachProgramWhereTheyDiffer) {
    // Each column holds the text one program reads for a missing key; "-" marks a program without
    // a default.
    struct Case {
        const TKonfigKey& key;
        int instance, item;
        const char* service;
        const char* admin;
        const char* updater;
    };
    const Case cases[] = {
        {konfig_key("update", "aktiv"), 1, 0, "0", "1", "0"},
        {konfig_key("update", "intervall"), 1, 0, "-", "-", "12"},
        {konfig_key("debug", "level"), 1, 0, "0", "0", "1"},
        {konfig_key("logging", "dir"), 1, 0, "/opt/bv/log/", "/opt/bv/log/", "/opt/bv/log/"},
        {konfig_key("proxy", "port"), 1, 0, "80", "80", "80"},
        {konfig_key("traffic", "retries"), 1, 0, "4", "3", "-"},
        {konfig_key("traffic", "ssl"), 1, 0, "-", "1", "-"},
        {konfig_key("traffic", "nossl"), 1, 0, "0", "0", "-"},
        {konfig_key("fms32", "host"), 1, 0, "localhost", "127.0.0.1", "-"},
        {konfig_key("cult", "ip{n}"), 3, 0, "localhost", "127.0.0.1", "-"},
        {konfig_key("tetra", "speed{n}"), 4, 0, "9600", "38400", "-"},
        {konfig_key("tetra", "hwflow_rts{n}"), 1, 0, "1", "0", "-"},
        {konfig_key("tetra", "fzg{n}_{x}"), 2, 10, "1", "-", "-"},
        {konfig_key("tetra", "fzg{n}_{x}"), 2, 11, "0", "-", "-"},
        {konfig_key("expressalarm", "ttl"), 1, 0, "60", "30", "-"},
        {konfig_key("gsm", "speed"), 1, 0, "19200", "9600", "-"},
        {konfig_key("soundcards", "freespace"), 1, 0, "5", "20", "-"},
        {konfig_key("soundcards", "card{i}_prefix"), 1, 2, "Soundkarte3", "-", "-"},
        {konfig_key("melder{n}", "identifier"), 4, 0, "4", "-", "-"},
        {konfig_key("lardis{n}", "port"), 2, 0, "2002", "2002", "-"},
        {konfig_key("lardis{n}", "history_aktiv"), 1, 0, "1", "1", "-"},
        {konfig_key("lardis{n}", "history_aktiv"), 2, 0, "1", "0", "-"},
        {konfig_key("lardis{n}", "radiostatus_aktiv"), 2, 0, "1", "0", "-"},
        {konfig_key("tetracontrol", "port"), 1, 0, "8081", "8080", "-"},
        {konfig_key("texterkennung", "show"), 1, 0, "0", "1", "-"},
        {konfig_key("message_proxy_monitord", "port"), 1, 0, "9333", "9334", "-"},
        {konfig_key("mqtt", "qos_timeout"), 1, 0, "-", "60", "-"},
    };
    // Nothing is set, so every read falls back to the program's default.
    const IniFile empty;
    for (const Case& c : cases) {
        const std::pair<P, const char*> programs[] = {
            {P::Service, c.service}, {P::Admin, c.admin}, {P::Updater, c.updater}};
        for (const auto& [program, expected] : programs) {
            const QString name = konfig_key_name(c.key, c.instance, c.item);
            QStringList warnings;
            const TKonfigReader r(empty, program, "/opt/bv/", &warnings);
            // Where konfig_default has no value, the reader is not called at all.
            const QString got = konfig_default(c.key, program, c.instance, c.item).has_value()
                                    ? read_as_text(r, c.key, c.instance, c.item)
                                    : QStringLiteral("-");
            EXPECT_EQ(got, expected) << name.toStdString() << " program " << int(program);
            // Taking the default for a missing key reports nothing; warnings come only from values
            // present in the file.
            EXPECT_TRUE(warnings.isEmpty());
        }
    }
}

TEST(KonfigReader, MalformedNumbersTakeTheDefaultWithOneWarningEach) {
    // Covers a word, a Boolean "yes", a bare "0x", a trailing-letter "12abc", and a leading blank
    // before valid hex.
    const IniFile ini = IniFile::fromText("[tetra]\nspeed3=schnell\nfzg2_a=yes\n"
                                          "[traffic]\nretries=x\ndelay= 0x1F\n"
                                          "[gsm]\nspeed=0x\n"
                                          "[melder4]\nspeed=12abc\n");
    struct Case {
        TKonfigProgram program;
        const char* speed3;
        const char* gsm_speed;
    };
    // Service and Admin have different defaults for tetra speed and gsm speed, and each warning
    // names the reading program's default.
    for (const Case& c : {Case{P::Service, "9600", "19200"}, Case{P::Admin, "38400", "9600"}}) {
        QStringList w;
        const TKonfigReader r(ini, c.program, "/", &w);
        EXPECT_EQ(QString::number(r.integer(konfig_key("tetra", "speed{n}"), 3)), c.speed3);
        EXPECT_EQ(QString::number(r.integer(konfig_key("gsm", "speed"))), c.gsm_speed);
        // number_text still returns the raw text of a malformed value, but warns with the key's
        // fallback 3.
        EXPECT_EQ(r.number_text(konfig_key("traffic", "retries")), "x"); // its user takes 3
        // The leading blank is trimmed, and 0x1F parses as hex, so no warning is added.
        EXPECT_EQ(r.number_text(konfig_key("traffic", "delay")), "0x1F");
        EXPECT_EQ(r.integer(konfig_key("melder{n}", "speed"), 4), 9600);
        // The warnings follow the order of the calls, not the file: [traffic] comes before [gsm]
        // in the file, yet the gsm line is second.
        EXPECT_EQ(
            w, QStringList({
                   QStringLiteral("!! konfig.ini [tetra] speed3: Wert [schnell] ist keine Zahl, verwende ") +
                       c.speed3,
                   QStringLiteral("!! konfig.ini [gsm] speed: Wert [0x] ist keine Zahl, verwende ") +
                       c.gsm_speed,
                   "!! konfig.ini [traffic] retries: Wert [x] ist keine Zahl, verwende 3",
                   "!! konfig.ini [melder4] speed: Wert [12abc] ist keine Zahl, verwende 9600",
               }));
    }
    QStringList w;
    const TKonfigReader r(ini, P::Service, "/", &w);
    // "yes" is not a number, so fzg2_a (item 10) takes the Service default 1 with a warning.
    // fzg2_b (item 11) is missing and silently takes 0.
    EXPECT_TRUE(r.boolean(konfig_key("tetra", "fzg{n}_{x}"), 2, 10)); // "yes": the flag's default
    EXPECT_FALSE(r.boolean(konfig_key("tetra", "fzg{n}_{x}"), 2, 11));
    EXPECT_EQ(w, QStringList{"!! konfig.ini [tetra] fzg2_a: Wert [yes] ist keine Zahl, verwende 1"});
}

// A number outside the bounds of its key takes the program's default with one line naming section,
// key and value; the bounds themselves and numbers that do not convert keep their rules.
TEST(KonfigReader, NumbersOutOfBoundsTakeTheDefault) {
    struct Case {
        const char* file;
        TKonfigProgram program;
        const TKonfigKey& key;
        int instance;
        const char* expected;
        const char* warning; // nullptr: none
    };
    // Bounds are inclusive (300 and 65535 are kept). retries=0x14 is 20, the upper bound, and is
    // returned as written. A value out of bounds that has a program default of 0 (delay=-1) falls
    // to 0. "[HTTPSERVER] Port" is found, but the warning names the table's lowercase spelling.
    const Case cases[] = {
        {"[traffic]\nretry_seconds=2147483647\n", P::Service, konfig_key("traffic", "retry_seconds"), 1, "10",
         "!! konfig.ini [traffic] retry_seconds: Wert [2147483647] liegt nicht zwischen 1 und 300, verwende "
         "10"},
        {"[traffic]\nretry_seconds=0\n", P::Admin, konfig_key("traffic", "retry_seconds"), 1, "10",
         "!! konfig.ini [traffic] retry_seconds: Wert [0] liegt nicht zwischen 1 und 300, verwende 10"},
        {"[traffic]\nretry_seconds=300\n", P::Service, konfig_key("traffic", "retry_seconds"), 1, "300",
         nullptr},
        {"[traffic]\nretries=21\n", P::Service, konfig_key("traffic", "retries"), 1, "4",
         "!! konfig.ini [traffic] retries: Wert [21] liegt nicht zwischen 0 und 20, verwende 4"},
        {"[traffic]\nretries=21\n", P::Admin, konfig_key("traffic", "retries"), 1, "3",
         "!! konfig.ini [traffic] retries: Wert [21] liegt nicht zwischen 0 und 20, verwende 3"},
        // 0 attempts make one attempt: both programs keep the 0 the list offers
        {"[traffic]\nretries=0\n", P::Service, konfig_key("traffic", "retries"), 1, "0", nullptr},
        {"[traffic]\nretries=0\n", P::Admin, konfig_key("traffic", "retries"), 1, "0", nullptr},
        {"[traffic]\nretries=-1\n", P::Admin, konfig_key("traffic", "retries"), 1, "3",
         "!! konfig.ini [traffic] retries: Wert [-1] liegt nicht zwischen 0 und 20, verwende 3"},
        {"[traffic]\nretries=0x14\n", P::Service, konfig_key("traffic", "retries"), 1, "0x14", nullptr},
        {"[traffic]\nretries=x\n", P::Service, konfig_key("traffic", "retries"), 1, "x",
         "!! konfig.ini [traffic] retries: Wert [x] ist keine Zahl, verwende 3"},
        {"[traffic]\ndelay=-1\n", P::Service, konfig_key("traffic", "delay"), 1, "0",
         "!! konfig.ini [traffic] delay: Wert [-1] liegt nicht zwischen 0 und 3600, verwende 0"},
        {"[httpserver]\nport=-81\n", P::Service, konfig_key("httpserver", "port"), 1, "81",
         "!! konfig.ini [httpserver] port: Wert [-81] liegt nicht zwischen 1 und 65535, verwende 81"},
        {"[HTTPSERVER]\nPort=70000\n", P::Service, konfig_key("httpserver", "port"), 1, "81",
         "!! konfig.ini [httpserver] port: Wert [70000] liegt nicht zwischen 1 und 65535, verwende 81"},
        {"[httpserver]\nport=65535\n", P::Service, konfig_key("httpserver", "port"), 1, "65535", nullptr},
        {"[cult]\nport3=0\n", P::Service, konfig_key("cult", "port{n}"), 3, "6000",
         "!! konfig.ini [cult] port3: Wert [0] liegt nicht zwischen 1 und 65535, verwende 6000"},
        {"[ipc]\nport=0\n", P::Service, konfig_key("ipc", "port"), 1, "8999",
         "!! konfig.ini [ipc] port: Wert [0] liegt nicht zwischen 1 und 65535, verwende 8999"},
        {"[melderip4]\nport=-534\n", P::Admin, konfig_key("melderip{n}", "port"), 4, "5006",
         "!! konfig.ini [melderip4] port: Wert [-534] liegt nicht zwischen 1 und 65535, verwende 5006"},
        {"[lardis2]\nport=65536\n", P::Service, konfig_key("lardis{n}", "port"), 2, "2002",
         "!! konfig.ini [lardis2] port: Wert [65536] liegt nicht zwischen 1 und 65535, verwende 2002"},
        {"[proxy]\nport=99999\n", P::Updater, konfig_key("proxy", "port"), 1, "80",
         "!! konfig.ini [proxy] port: Wert [99999] liegt nicht zwischen 1 und 65535, verwende 80"},
        {"[alarm]\ndoppel_timeout=86400\n", P::Service, konfig_key("alarm", "doppel_timeout"), 1, "20",
         "!! konfig.ini [alarm] doppel_timeout: Wert [86400] liegt nicht zwischen 0 und 3600, verwende 20"},
        {"[alarm]\ndoppel_timeout=0\n", P::Service, konfig_key("alarm", "doppel_timeout"), 1, "0", nullptr},
        {"[poc32]\nttl=-5\n", P::Service, konfig_key("poc32", "ttl"), 1, "30",
         "!! konfig.ini [poc32] ttl: Wert [-5] liegt nicht zwischen 0 und 86400, verwende 30"},
        {"[expressalarm]\nttl=3601\n", P::Admin, konfig_key("expressalarm", "ttl"), 1, "30",
         "!! konfig.ini [expressalarm] ttl: Wert [3601] liegt nicht zwischen 0 und 3600, verwende 30"},
        {"[expressalarm]\nttl=0\n", P::Admin, konfig_key("expressalarm", "ttl"), 1, "0", nullptr},
        {"[expressalarm]\nttl=0\n", P::Service, konfig_key("expressalarm", "ttl"), 1, "0", nullptr},
        {"[qualify]\nrepeat=0\n", P::Service, konfig_key("qualify", "repeat"), 1, "0", nullptr},
        {"[qualify]\nrepeat=-1\n", P::Service, konfig_key("qualify", "repeat"), 1, "60",
         "!! konfig.ini [qualify] repeat: Wert [-1] liegt nicht zwischen 0 und 86400, verwende 60"},
        {"[wartung]\nlogfile_check_intervall=0\n", P::Service,
         konfig_key("wartung", "logfile_check_intervall"), 1, "0", nullptr},
        {"[wartung]\nlogfile_check_intervall=600000\n", P::Service,
         konfig_key("wartung", "logfile_check_intervall"), 1, "1",
         "!! konfig.ini [wartung] logfile_check_intervall: Wert [600000] liegt nicht zwischen 0 und 8760, "
         "verwende 1"},
        // an interval of 0 runs at every maintenance tick
        {"[wartung]\nalarmdata_ttl=0\n", P::Service, konfig_key("wartung", "alarmdata_ttl"), 1, "0", nullptr},
        {"[wartung]\nalarmdata_ttl=86401\n", P::Service, konfig_key("wartung", "alarmdata_ttl"), 1, "3600",
         "!! konfig.ini [wartung] alarmdata_ttl: Wert [86401] liegt nicht zwischen 0 und 86400, verwende "
         "3600"},
        {"[decodercheck]\nmax_no_signal_seconds=-632\n", P::Service,
         konfig_key("decodercheck", "max_no_signal_seconds"), 1, "900",
         "!! konfig.ini [decodercheck] max_no_signal_seconds: Wert [-632] liegt nicht zwischen 0 und 86400, "
         "verwende 900"},
        {"[tetra]\nctsp_interval5=-1\n", P::Service, konfig_key("tetra", "ctsp_interval{n}"), 5, "0",
         "!! konfig.ini [tetra] ctsp_interval5: Wert [-1] liegt nicht zwischen 0 und 86400, verwende 0"},
        {"[mqtt]\nport=0\n", P::Admin, konfig_key("mqtt", "port"), 1, "1883",
         "!! konfig.ini [mqtt] port: Wert [0] liegt nicht zwischen 1 und 65535, verwende 1883"},
    };
    for (const Case& c : cases) {
        QStringList w;
        const IniFile ini = IniFile::fromText(c.file);
        const TKonfigReader r(ini, c.program, "/", &w);
        // Every key here has one item, so item 0 is read; the reader is fresh per case, so the
        // warnings hold only this case's lines.
        EXPECT_EQ(read_as_text(r, c.key, c.instance, 0), c.expected) << c.file;
        EXPECT_EQ(w, c.warning ? QStringList{c.warning} : QStringList()) << c.file;
    }
}

TEST(KonfigReader, NamesWithoutRegardToCaseAndTheFirstOccurrenceWins) {
    // PORT2 and port2 are the same key in the first [TETRA], and the second [tetra] section
    // repeats the name.
    const IniFile ini = IniFile::fromText("[TETRA]\nAktiv2=1\nPORT2=/dev/a\nport2=/dev/b\nFZG2_F=1\n"
                                          "[Melder3]\nIdentifier=X\n"
                                          "[tetra]\nport2=/dev/c\naktiv3=1\n");
    const TKonfigReader r(ini, P::Service, "/");
    EXPECT_TRUE(r.boolean(konfig_key("tetra", "aktiv{n}"), 2));
    // The first occurrence wins, so the later port2 lines (/dev/b, and /dev/c in the repeated
    // section) are ignored.
    EXPECT_EQ(r.text(konfig_key("tetra", "port{n}"), 2), "/dev/a");
    EXPECT_TRUE(r.boolean(konfig_key("tetra", "fzg{n}_{x}"), 2, 15));
    // Only the first section of a name is read, so aktiv3 from the repeated [tetra] is never seen
    // and the default false holds.
    EXPECT_FALSE(r.boolean(konfig_key("tetra", "aktiv{n}"), 3)); // in the repeated section
    EXPECT_EQ(r.text(konfig_key("melder{n}", "identifier"), 3), "X");
    // Melder2 has no identifier line; its default is the instance number, as melder4 gives "4".
    EXPECT_EQ(r.text(konfig_key("melder{n}", "identifier"), 2), "2");
}

// set keeps the text up to and including '=' of the first matching key in the first matching
// section and replaces the value and any trailing comment. A new key goes after the last key line
// of that section, before the blank line, so nossl lands after sendername and the commented ";
// nossl=1" stays. A missing section is appended with the file's CRLF. CR and LF in a value become
// blanks, so "\r\n[db]\nname" cannot open a new section.
TEST(IniEditor, SettingKeysKeepsEveryOtherLine) {
    const QByteArray original = "\xEF\xBB\xBF; Stationseinstellungen\r\n"
                                "\r\n"
                                "[Traffic]\r\n"
                                "  Retries = 5   ; comment stays with no line\r\n"
                                "; nossl=1\r\n"
                                "sendername=FW Nord\r\n"
                                "\r\n"
                                "[eigene]\r\n"
                                "irgendwas=\"bleibt\"\r\n"
                                "[traffic]\r\n"
                                "retries=9\r\n"
                                "delay=7\r\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        QByteArray expected;
    };
    const Case cases[] = {
        {"traffic", "RETRIES", "3",
         QByteArray(original).replace("  Retries = 5   ; comment stays with no line", "  Retries =3")},
        {"TRAFFIC", "nossl", "1",
         QByteArray(original).replace("sendername=FW Nord\r\n", "sendername=FW Nord\r\nnossl=1\r\n")},
        {"eigene", "neu", "a b",
         QByteArray(original).replace("irgendwas=\"bleibt\"\r\n", "irgendwas=\"bleibt\"\r\nneu=a b\r\n")},
        {"update", "aktiv", "1", original + "[update]\r\naktiv=1\r\n"},
        // a line that already holds the value, as it is or in quotes, stays as written
        {"eigene", "IRGENDWAS", "bleibt", original},
        {"traffic", "sendername", "FW Nord", original},
        // blanks around a value are not kept: the trimmed name replaces them
        {"traffic", "sendername", "FW", QByteArray(original).replace("sendername=FW Nord", "sendername=FW")},
        {"traffic", "url", "http://x\r\n[db]\nname=y",
         QByteArray(original).replace("sendername=FW Nord\r\n",
                                      "sendername=FW Nord\r\nurl=http://x  [db] name=y\r\n")},
    };
    for (const Case& c : cases) {
        TIniEditor ini = TIniEditor::fromText(original);
        ini.set(c.section, c.key, c.value);
        EXPECT_EQ(ini.text(), c.expected) << c.key;
    }
    // The first section of a name and its first key are the ones IniFile reads.
    TIniEditor ini = TIniEditor::fromText(original);
    // delay exists only in the second [traffic], so set adds it to the first one, which IniFile
    // reads, and leaves delay=7 at the end alone.
    ini.set("traffic", "delay", "2");
    EXPECT_EQ(IniFile::fromText(ini.text()).readString("traffic", "delay", "-"), "2");
    EXPECT_TRUE(ini.text().endsWith("delay=7\r\n"));
}

TEST(IniEditor, BlanksAroundAValueAreWrittenAway) {
    // An unchanged value counts only if written exactly; the blank in "retries = 3" makes the line
    // rewrite, keeping "retries =".
    TIniEditor ini = TIniEditor::fromText("[traffic]\r\nsendername=  Wache 1  \r\nretries = 3\r\n");
    ini.set("traffic", "sendername", "Wache 1");
    ini.set("traffic", "retries", "3");
    EXPECT_EQ(ini.text(), "[traffic]\r\nsendername=Wache 1\r\nretries =3\r\n");
}

// Only values that parse and fall outside their range are named. delay=x is skipped, and
// 99999999999 is still read as a number beyond int. The order follows the key table, not the file:
// httpserver comes first and mqtt last. The lines carry neither the "!! konfig.ini" prefix nor a
// "verwende" default.
TEST(KonfigOutOfRange, NamesEveryNumberOutsideItsBounds) {
    const IniFile ini = IniFile::fromText("[traffic]\nretries=21\ndelay=x\nretry_seconds=0\n"
                                          "[mqtt]\nport=99999999999\n[httpserver]\nport=0\n"
                                          "[cult]\nport2=65536\nport3=6000\n[wartung]\nalarmdata_ttl=0\n"
                                          "[expressalarm]\nttl=0\n[tetra]\nspeed=1\n");
    EXPECT_EQ(konfig_out_of_range(ini),
              QStringList({"[httpserver] port: Wert [0] liegt nicht zwischen 1 und 65535",
                           "[traffic] retries: Wert [21] liegt nicht zwischen 0 und 20",
                           "[traffic] retry_seconds: Wert [0] liegt nicht zwischen 1 und 300",
                           "[cult] port2: Wert [65536] liegt nicht zwischen 1 und 65535",
                           "[mqtt] port: Wert [99999999999] liegt nicht zwischen 1 und 65535"}));
    // Zeros that lie inside their bounds give an empty list.
    EXPECT_TRUE(konfig_out_of_range(IniFile::fromText("[traffic]\nretries=0\n[poc32]\nttl=0\n")).isEmpty());
}

// Without CRLF in the file, "\n" is used. A last line without a break gets the new key after an
// inserted "\n" and stays without a trailing break. A new section after such a line first gets the
// missing break, then ends with one.
TEST(IniEditor, NewFilesAndFilesWithoutLastLineBreak) {
    struct Case {
        QByteArray original;
        QByteArray expected;
    };
    const Case cases[] = {
        {"", "[mqtt]\nhost=h\n"},
        {"[mqtt]", "[mqtt]\nhost=h"},
        {"[mqtt]\nport=1", "[mqtt]\nport=1\nhost=h"},
        {"[db]\nname=a", "[db]\nname=a\n[mqtt]\nhost=h\n"},
        {"[db]\nname=a\n", "[db]\nname=a\n[mqtt]\nhost=h\n"},
    };
    for (const Case& c : cases) {
        TIniEditor ini = TIniEditor::fromText(c.original);
        ini.set("mqtt", "host", "h");
        EXPECT_EQ(ini.text(), c.expected) << c.original.constData();
    }
}

TEST(IniEditor, TypedKeysAndFileRoundTrip) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("konfig.ini");
    // A path with no file yet still yields an editor over empty text, not nullopt.
    auto ini = TIniEditor::fromFile(path); // no file yet
    ASSERT_TRUE(ini.has_value());
    konfig_set_bool(*ini, konfig_key("tetra", "hwflow_dtr{n}"), true, 4);
    konfig_set_integer(*ini, konfig_key("soundcards", "card{i}_gain"), 70, 1, 3);
    konfig_set_text(*ini, konfig_key("melderip{n}", "host"), "10.0.0.9", 2);
    // The writer does not check bounds: -5 is written as given, and the reader below returns it.
    konfig_set_integer(*ini, konfig_key("tetra", "speed{n}"), -5, 4);
    ASSERT_TRUE(ini->save(path));

    const auto again = TIniEditor::fromFile(path);
    ASSERT_TRUE(again.has_value());
    // Sections appear in the order of their first set; speed4 joins the existing [tetra] after
    // hwflow_dtr4. Item 3 of instance 1 is card3_gain.
    EXPECT_EQ(again->text(), "[tetra]\nhwflow_dtr4=1\nspeed4=-5\n[soundcards]\ncard3_gain=70\n"
                             "[melderip2]\nhost=10.0.0.9\n");
    const IniFile file = IniFile::fromFile(path);
    const TKonfigReader r(file, P::Admin, "/");
    EXPECT_TRUE(r.boolean(konfig_key("tetra", "hwflow_dtr{n}"), 4));
    EXPECT_EQ(r.integer(konfig_key("tetra", "speed{n}"), 4), -5);
    EXPECT_EQ(r.integer(konfig_key("soundcards", "card{i}_gain"), 1, 3), 70);
    EXPECT_EQ(r.text(konfig_key("melderip{n}", "host"), 2), "10.0.0.9");
}
