/*
 * Checks the admin settings pages as one set. Pages builds all twelve pages under one parent
 * widget over a fake admin context, loads a TAdminSettings into each page and saves the pages back
 * into one. Settings are read from INI text, and round_trip writes them back through a TIniEditor
 * over that same text, so the output shows exactly what a save changes. The tests cover: controls
 * that are bound once, values that survive unchanged, fall-back rules for values no list entry
 * offers, defaults on an empty file, bounds of list entries and typed ports, sender-name trimming,
 * digit-only port fields, and the gain label and change log.
 */
#include "admin/ui/settings/admin_settings.h"
#include "admin/ui/settings/cult_page.h"
#include "admin/ui/settings/general_page.h"
#include "admin/ui/settings/lardis_page.h"
#include "admin/ui/settings/melder_page.h"
#include "admin/ui/settings/melderip_page.h"
#include "admin/ui/settings/mqtt_page.h"
#include "admin/ui/settings/multicast_page.h"
#include "admin/ui/settings/options_page.h"
#include "admin/ui/settings/outputs_page.h"
#include "admin/ui/settings/sound_page.h"
#include "admin/ui/settings/tetra_page.h"
#include "admin/ui/settings/tetracontrol_page.h"
#include "common/ini/ini_file.h"
#include "common/settings/konfig_writer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/support/fake_admin_context.h"

#include <memory>
#include <vector>

namespace {

// The pages are created with `parent` as their Qt parent, so they are deleted with it and the
// vector owns nothing. Members are destroyed in reverse order, so parent and its pages go before
// the context they were built with.
struct Pages {
    FakeAdminContext context;
    QWidget parent;
    std::vector<TSettingsPage*> pages;

    Pages() {
        pages = {new TGeneralPage(context, &parent),      new TCultPage(context, &parent),
                 new TMelderPage(context, &parent),       new TMelderIPPage(context, &parent),
                 new TTetraPage(context, &parent),        new TLardisPage(context, &parent),
                 new TTetraControlPage(context, &parent), new TMulticastPage(context, &parent),
                 new TMqttPage(context, &parent),         new TOutputsPage(context, &parent),
                 new TSoundPage(context, &parent),        new TOptionsPage(context, &parent)};
    }
    // Loads the same settings into every page, in the order the pages were created.
    void load(const TAdminSettings& s) {
        for (TSettingsPage* p : pages)
            p->load(s);
    }
    // Each page writes only its own fields into s, so one TAdminSettings collects the whole form.
    void save(TAdminSettings& s) {
        for (TSettingsPage* p : pages)
            p->save(s);
    }
    // Searches all descendants of parent by object name, so a name must be unique across the
    // pages. A missing control is recorded as a test failure, and nullptr is returned.
    template <class T> T* find(const char* name) {
        T* control = parent.findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
};

// An empty text gives a TAdminSettings holding only defaults; the tests use
// read_settings(QByteArray()) for exactly that.
TAdminSettings read_settings(const QByteArray& ini) {
    TAdminSettings s;
    s.read(IniFile::fromText(ini), QStringLiteral("/opt/bv/"));
    return s;
}

// Reads ini, fills the pages, saves them and writes the settings over the same text.
QByteArray round_trip(Pages& pages, const QByteArray& ini) {
    TAdminSettings s = read_settings(ini);
    pages.load(s);
    pages.save(s);
    // The editor starts from the original text, so lines the settings do not touch keep their
    // place. The result differs from ini only where the save changed something.
    TIniEditor editor = TIniEditor::fromText(ini);
    s.write(editor);
    return editor.text();
}

QString value_of(const QByteArray& ini, const char* section, const char* key) {
    return IniFile::fromText(ini).readString(QLatin1String(section), QLatin1String(key),
                                             QStringLiteral("<none>"));
}

} // namespace

// Each binding's control name must match exactly one widget under the shared parent, and no two
// bindings may use the same name. The count above 100 makes sure the bindings were really walked.
TEST(SettingsPages, EveryBoundControlExistsOnce) {
    Pages pages;
    QStringList seen;
    for (TSettingsPage* page : pages.pages)
        for (const TSettingsBinding& b : page->bindings()) {
            EXPECT_EQ(pages.parent.findChildren<QWidget*>(b.control).size(), 1) << b.control.toStdString();
            EXPECT_FALSE(seen.contains(b.control)) << b.control.toStdString();
            seen << b.control;
        }
    EXPECT_GT(seen.size(), 100);
}

// Values every list offers, one or more per kind of control; the rest stays at its default.
const char kOfferedValues[] = R"([update]
aktiv=0
channel=1
[httpserver]
port=8081
aktiv=0
[traffic]
delay=5
retries=7
retry_seconds=12
sendername=FW Nord
[alarm]
doppel_timeout=90
doppel_ignore_text=1
[expressalarm]
ttl=240
[fms32]
host=10.0.0.2
port=9301
aktiv=1
[poc32]
host=10.0.0.4
port=8001
passwort=decoder
aktiv=1
[tetra]
aktiv=1
art=LIP
port=com3
speed=19200
modus=passiv
hwflow_dtr=1
aktiv6=1
port6=com16
speed6=115200
hwflow_rts6=1
[cult]
ip=10.0.1.1
port=6001
aktiv3=1
ip3=192.0.2.7
[qualify]
show=1
aktiv=1
[iow]
show=1
aktiv=1
[telnet]
aktiv=1
port=9001
[httptrigger]
aktiv=1
port=8083
[delay]
aktiv=1
[soundcards]
days=45
freespace=250
card1_record=1
card1_gain=60
[websocket]
show=1
aktiv=1
[timer]
show=1
aktiv=1
[pocsag]
crlf_replace=1
ack_delete=1
zeilentrenner_aktiv=1
zeilentrenner_bezeichnung=drei Leerzeichen
zeile_strasse=2
zeile_ort=10
[gsm]
aktiv=1
show=1
port=com2
speed=9600
chip=bgs5
[rts]
aktiv=1
show=1
port=com4
[melder4]
aktiv=1
port=com5
speed=19200
[melderip6]
aktiv=1
host=10.0.2.6
port=5007
[lardis2]
aktiv=1
host=10.0.3.2
port=3002
mail_aktiv=1
[tetracontrol]
aktiv=1
host=10.0.4.1
port=8090
token=abc123
[multicast]
aktiv=1
host=239.1.2.3
port=10001
filter=CMGS
[message_proxy_monitord]
aktiv=1
port=9335
[mqtt]
aktiv=1
host=broker.lan
port=8883
user=bv
password=mqtt-geheim
keepalive_aktiv=1
subscribe3=pegel/1
qos_level=2
qos_timeout=30
qos_interval=15
)";

// before holds the offered values and is loaded into the pages. after starts from defaults and
// receives only what the pages save. Both are written over the same text, so equal output means
// every control carried its value through load and save without falling back.
TEST(SettingsPages, OfferedValuesSurviveFillAndSaveUnchanged) {
    Pages pages;
    const QByteArray ini(kOfferedValues);
    TAdminSettings before = read_settings(ini);
    pages.load(before);
    TAdminSettings after = read_settings(QByteArray());
    pages.save(after);
    TIniEditor a = TIniEditor::fromText(ini);
    before.write(a);
    TIniEditor b = TIniEditor::fromText(ini);
    after.write(b);
    EXPECT_EQ(b.text().toStdString(), a.text().toStdString());
}

TEST(SettingsPages, ValuesThatNoEntryOffersFollowTheFallBackRules) {
    // saved is the text the key must hold in the file after a round trip.
    const struct {
        const char* ini;
        const char* section;
        const char* key;
        const char* saved;
    } cases[] = {
        {"[traffic]\nretries=12\n", "traffic", "retries", ""},     // no entry: empty text
        {"[expressalarm]\nttl=47\n", "expressalarm", "ttl", "60"}, // no entry: fall-back
        {"[mqtt]\nqos_level=5\n", "mqtt", "qos_level", "0"},       // preselected entry stays
        {"[mqtt]\nqos_interval=7\n", "mqtt", "qos_interval", "60"},
        {"[cult]\nip=10.99.1.2\n", "cult", "ip", "10.99.1.2"}, // any address stays
        {"[traffic]\nsendername=  Wache 1  \n", "traffic", "sendername", "Wache 1"},
        {"[melderip2]\nport=abc\n", "melderip2", "port", "5006"}, // no number: fall-back
        {"[tetra]\nspeed3=1234\n", "tetra", "speed3", "38400"},
        {"[pocsag]\nzeile_ort=3\n", "pocsag", "zeile_ort", "3"},
        {"[update]\nchannel=7\n", "update", "channel", "1"},
    };
    // Each case uses fresh pages, so a value loaded in one case cannot stay in a control for the
    // next.
    for (const auto& c : cases) {
        Pages pages;
        const QByteArray saved = round_trip(pages, QByteArray(c.ini));
        EXPECT_EQ(value_of(saved, c.section, c.key), QLatin1String(c.saved)) << c.ini;
    }
}

// Loads an empty file and checks the defaults the controls show. The GSM and RTS groups appear
// only when their section has show=1.
TEST(SettingsPages, EmptyFileShowsTheDefaults) {
    Pages pages;
    pages.load(read_settings(QByteArray()));
    EXPECT_EQ(pages.find<QComboBox>("cmb_traffic_retries")->currentText(), QStringLiteral("3"));
    EXPECT_EQ(pages.find<QComboBox>("cmb_ea_ttl")->currentText(), QStringLiteral("30"));
    EXPECT_TRUE(pages.find<QCheckBox>("chb_autoupdate_aktiv")->isChecked());
    EXPECT_EQ(pages.find<QComboBox>("cb_mqtt_qos_interval")->currentText(), QStringLiteral("60 Sekunden"));
    EXPECT_EQ(pages.find<QComboBox>("cb_mqtt_qos_level")->currentText(), QStringLiteral("(0) At most once"));
    EXPECT_EQ(pages.find<QComboBox>("cmb_update_channel")->currentText(), QStringLiteral("Standard"));
    // The parent is never shown, so isVisible() would be false for every control;
    // isVisibleTo(parent) tests the page's own hide and show.
    EXPECT_FALSE(pages.find<QGroupBox>("group_gsm_modem")->isVisibleTo(&pages.parent));
    EXPECT_FALSE(pages.find<QGroupBox>("group_rts")->isVisibleTo(&pages.parent));

    Pages shown;
    shown.load(read_settings("[gsm]\nshow=1\n[rts]\nshow=1\n"));
    EXPECT_TRUE(shown.find<QGroupBox>("group_gsm_modem")->isVisibleTo(&shown.parent));
    EXPECT_TRUE(shown.find<QGroupBox>("group_gsm_versand")->isVisibleTo(&shown.parent));
    EXPECT_TRUE(shown.find<QGroupBox>("group_rts")->isVisibleTo(&shown.parent));
}

// Whatever entry a list offers, a save holds it: no entry lies outside the bounds of its key.
TEST(SettingsPages, EveryListEntryLiesInsideTheBoundsOfItsKey) {
    // Selects every entry of every list that cannot be edited, saves over the defaults and
    // requires out_of_range() to be empty each time. Editable lists are skipped because typed text
    // is not limited to their entries.
    Pages pages;
    const TAdminSettings defaults = read_settings(QByteArray());
    pages.load(defaults);
    int entries = 0;
    for (QComboBox* list : pages.parent.findChildren<QComboBox*>()) {
        if (list->isEditable())
            continue;
        const int shown = list->currentIndex();
        for (int i = 0; i < list->count(); ++i) {
            list->setCurrentIndex(i);
            // A fresh copy of the defaults each time, so only this entry's save can put a value
            // out of range.
            TAdminSettings saved = defaults;
            pages.save(saved);
            EXPECT_EQ(saved.out_of_range(), QStringList())
                << list->objectName().toStdString() << " " << list->itemText(i).toStdString();
            ++entries;
        }
        // The shown entry is restored, so the next list is checked with this one back at its
        // loaded value.
        list->setCurrentIndex(shown);
    }
    EXPECT_GT(entries, 100);
    // "Fehler-Wiederholungen" and "EA TTL" offer 0, which both programs read as 0.
    for (const char* name : {"cmb_traffic_retries", "cmb_ea_ttl"})
        EXPECT_EQ(pages.find<QComboBox>(name)->itemText(0), QStringLiteral("0")) << name;
    // 0 must be read as 0 in both forms: retries as the text "0" and ttl as the integer 0. The
    // lists must then show "0" rather than a fall-back.
    TAdminSettings zero = read_settings("[traffic]\nretries=0\n[expressalarm]\nttl=0\n");
    EXPECT_EQ(zero.traffic.retries, QStringLiteral("0"));
    EXPECT_EQ(zero.expressalarm.ttl, 0);
    pages.load(zero);
    EXPECT_EQ(pages.find<QComboBox>("cmb_traffic_retries")->currentText(), QStringLiteral("0"));
    EXPECT_EQ(pages.find<QComboBox>("cmb_ea_ttl")->currentText(), QStringLiteral("0"));
}

// A port typed outside 1 .. 65535 is named with its key and bounds, never replaced on the way.
TEST(SettingsPages, TypedNumbersOutsideTheBoundsOfTheirKeyAreNamed) {
    Pages pages;
    TAdminSettings s = read_settings(QByteArray());
    pages.load(s);
    pages.find<QLineEdit>("edt_httpserver_port")->setText(QStringLiteral("0"));
    pages.find<QLineEdit>("edt_mqtt_port")->setText(QStringLiteral("70000"));
    // 99999999999 does not fit in an int; the expected message names it as 2147483647, the largest
    // int.
    pages.find<QLineEdit>("edt_melderip3_port")->setText(QStringLiteral("99999999999"));
    // 65535 is the upper bound itself, so this port is not named.
    pages.find<QLineEdit>("edt_fms32_port")->setText(QStringLiteral("65535"));
    pages.save(s);
    // The expected order is httpserver, melderip3, mqtt, which is not the order in which the
    // fields were typed.
    EXPECT_EQ(s.out_of_range(),
              QStringList({"[httpserver] port: Wert [0] liegt nicht zwischen 1 und 65535",
                           "[melderip3] port: Wert [2147483647] liegt nicht zwischen 1 und 65535",
                           "[mqtt] port: Wert [70000] liegt nicht zwischen 1 und 65535"}));
}

// The name field shows the sender name as a save writes it, and the file then holds it so.
TEST(SettingsPages, SenderNameIsShownAndWrittenTrimmed) {
    Pages pages;
    const QByteArray ini("[traffic]\nsendername=  Wache 1  \nretries=5\n");
    pages.load(read_settings(ini));
    // The field already shows the trimmed name after load, before any save.
    EXPECT_EQ(pages.find<QLineEdit>("edt_bezeichner")->text(), QStringLiteral("Wache 1"));
    Pages again;
    const QByteArray saved = round_trip(again, ini);
    // Trimmed on write, and the following key keeps its line.
    EXPECT_TRUE(saved.startsWith("[traffic]\nsendername=Wache 1\nretries=5\n")) << saved.toStdString();

    // In quotes the blanks reach the field; the page still shows and writes the name trimmed.
    const QByteArray quoted("[traffic]\nsendername=\"  Wache 2 \"\n");
    Pages third;
    third.load(read_settings(quoted));
    EXPECT_EQ(third.find<QLineEdit>("edt_bezeichner")->text(), QStringLiteral("Wache 2"));
    Pages fourth;
    EXPECT_TRUE(round_trip(fourth, quoted).startsWith("[traffic]\nsendername=Wache 2\n"));
}

// Typing "8a0-8x" drops the letters and the '-' and leaves "808"; Backspace still works and leaves
// "80". A host field takes letters, dots and hyphens as typed, and a pasted "12ab" stays as it is.
TEST(SettingsPages, PortFieldsTakeTypedDigitsAndBackspaceOnly) {
    Pages pages;
    for (const char* name : {"edt_fms32_port", "edt_httpserver_port", "edt_monitord_port", "edt_poc32_port",
                             "edt_cult_port3", "edt_melderip6_port", "edt_lardis_port2", "edt_mqtt_port",
                             "edt_telnetserver_port", "edt_proxy_port", "edt_multicast_port"}) {
        auto* field = pages.find<QLineEdit>(name);
        // Cleared first, so the expected text depends only on the keys typed.
        field->clear();
        QTest::keyClicks(field, QStringLiteral("8a0-8x"));
        EXPECT_EQ(field->text(), QStringLiteral("808")) << name;
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), QStringLiteral("80")) << name;
    }
    auto* host = pages.find<QLineEdit>("edt_fms32_host");
    QTest::keyClicks(host, QStringLiteral("fms-host.local"));
    EXPECT_EQ(host->text(), QStringLiteral("fms-host.local"));
    // Pasting is not filtered.
    auto* port = pages.find<QLineEdit>("edt_poc32_port");
    port->clear();
    QApplication::clipboard()->setText(QStringLiteral("12ab"));
    port->paste();
    EXPECT_EQ(port->text(), QStringLiteral("12ab"));
}

// The gain label follows the slider both when it is filled from the file (40) and when the slider
// is moved (55), and a save stores 55 for card 2. The second part checks that only user choices
// are logged.
TEST(SettingsPages, ThresholdLabelAndLineChangeLog) {
    Pages pages;
    pages.load(read_settings("[soundcards]\ncard2_gain=40\n"));
    EXPECT_EQ(pages.find<QLabel>("stext_soundcard2_pegel")->text(),
              QStringLiteral("Aufnahme-Schwelle (40%)"));
    pages.find<QSlider>("trackbar_soundcard2")->setValue(55);
    EXPECT_EQ(pages.find<QLabel>("stext_soundcard2_pegel")->text(),
              QStringLiteral("Aufnahme-Schwelle (55%)"));
    TAdminSettings saved;
    pages.save(saved);
    EXPECT_EQ(saved.soundcards.cards[2].gain, 55);

    // The fill from the settings logs nothing; a choice of the user logs its entry.
    const qsizetype before = pages.context.logged().size();
    pages.load(read_settings("[pocsag]\nzeile_ort=2\n"));
    auto* ort = pages.find<QComboBox>("cmb_pocsag_zeile_ort");
    // zeile_ort=2 selects index 2.
    EXPECT_EQ(ort->currentIndex(), 2);
    EXPECT_EQ(pages.context.logged().mid(before), QStringList{});
    // Each Down key moves one entry and logs it, giving one log line per step: "3 3" and then "4
    // 4".
    QTest::keyClick(ort, Qt::Key_Down);
    QTest::keyClick(ort, Qt::Key_Down);
    EXPECT_EQ(pages.context.logged().mid(before),
              (QStringList{QStringLiteral("3 3"), QStringLiteral("4 4")}));
}
