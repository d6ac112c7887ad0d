// The dialog "Aktion": what it stores for each type, how it reads a stored parameter list back into
// its controls, and that the parameter-list reader gives back what the controls held.

#include "admin/ui/actions/frm_actionitem.h"
#include "common/text/parameter_list.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The device serial numbers every dialog is built with; they fill the IOW device list, and a
// stored serial not among them is dropped on save.
const QStringList kDevices{"00001A2B", "00003C4D"};

// Selects a type as the operator does.
void choose_type(Tfrm_actionitem& dialog, int typ) {
    // Selects by item data, not position, and then calls the change handler itself, which shows
    // the chosen type's page.
    dialog.cmb_typ->setCurrentIndex(dialog.cmb_typ->findData(typ));
    dialog.cmb_typChange();
}

// Collects the object names of the pages currently visible, which is how the tests see which
// type's page is shown.
QStringList visible_tabs(const Tfrm_actionitem& dialog) {
    QStringList tabs;
    for (int i = 0; i < dialog.pagecontrol->count(); ++i)
        if (dialog.pagecontrol->isTabVisible(i))
            tabs << dialog.pagecontrol->widget(i)->objectName();
    return tabs;
}

// One save scenario: a stored type and parameter list (or a new item), an optional type choice and
// edit, and the exact list expected after the OK button.
struct SaveCase {
    const char* name;
    int stored_typ;     // 0: a new item
    const char* stored; // the stored parameter list
    int chosen_typ;     // for a new item: the type chosen (0: the first, as created)
    // Optional; runs after the type is chosen and before OK, to fill controls a default list
    // lacks.
    std::function<void(Tfrm_actionitem&)> edit;
    const char* expected; // the parameter list stored after "übernehmen"
};

TEST(ActionItemDialog, EachTypeStoresItsKeysInOrderAndReadsThemBack) {
    // The cases show that an empty control writes no entry, that a stored value the dialog's lists
    // do not offer is dropped or replaced by the default, and that values with blanks, quotes or
    // bars are quoted.
    const SaveCase cases[] = {
        {"audio without a file", 0, "", 0, {}, "audio_repeats=0|audio_wait=0"},
        {"tts default", 0, "", 2, {}, "tts_repeats=0"},
        {"pause default", 0, "", 5, {}, "wait_msec=100"},
        {"http without url", 0, "", 3, {}, "http_type=json"},
        {"mqtt with blanks", 0, "", 6,
         [](Tfrm_actionitem& d) {
             // Only the four text fields are set; the expected list shows the quality-of-service
             // settings are written from their defaults, level 0 and 60 for both times.
             d.edt_mqtt_host->setText("127.0.0.1");
             d.edt_mqtt_port->setText("1883");
             d.edt_mqtt_topic->setText("halle/tor");
             d.edt_mqtt_value->setText("an aus");
         },
         "mqtt_host=127.0.0.1|mqtt_port=1883|mqtt_topic=halle/tor|\"mqtt_value=an aus\"|mqtt_qos_level=0|"
         "mqtt_qos_timeout=60|mqtt_qos_interval=60"},
        {"iow without duration or device", 0, "", 4,
         [](Tfrm_actionitem& d) { d.cmb_iow_port->setCurrentIndex(13); }, "iow_port=1.5"},
        {"audio read back",
         1,
         "audio_file=/snd/gong.wav|audio_repeats=2|audio_wait=7",
         0,
         {},
         "audio_file=/snd/gong.wav|audio_repeats=2|audio_wait=7"},
        {"audio file with a blank",
         1,
         "\"audio_file=/snd/alarm ton.wav\"|audio_repeats=3|audio_wait=10",
         0,
         {},
         "\"audio_file=/snd/alarm ton.wav\"|audio_repeats=3|audio_wait=10"},
        {"a repeat position outside the list is dropped",
         1,
         "audio_repeats=7|audio_wait=x",
         0,
         {},
         "audio_wait=0"},
        {"http url with quotes and bars",
         3,
         "\"http_url=http://h/a?x=\"\"1\"\"|y=2\"|http_type=get",
         0,
         {},
         "\"http_url=http://h/a?x=\"\"1\"\"|y=2\"|http_type=get"},
        {"http type unknown keeps json",
         3,
         "http_url=http://h/|http_type=put",
         0,
         {},
         "http_url=http://h/|http_type=json"},
        {"iow known device",
         4,
         "iow_sn=00003C4D|iow_port=3.7|iow_dauer=86400",
         0,
         {},
         "iow_sn=00003C4D|iow_port=3.7|iow_dauer=86400"},
        {"iow unknown device is dropped",
         4,
         "iow_sn=DEADBEEF|iow_port=0.0|iow_dauer=15",
         0,
         {},
         "iow_port=0.0|iow_dauer=15"},
        {"pause read back by text", 5, "wait_msec=700", 0, {}, "wait_msec=700"},
        {"mqtt read back",
         6,
         "mqtt_host=broker|mqtt_port=1884|mqtt_topic=a/b|\"mqtt_value=say \"\"hi\"\" | "
         "bye\"|mqtt_qos_level=2|"
         "mqtt_qos_timeout=30|mqtt_qos_interval=5",
         0,
         {},
         "mqtt_host=broker|mqtt_port=1884|mqtt_topic=a/b|\"mqtt_value=say \"\"hi\"\" | "
         "bye\"|mqtt_qos_level=2|"
         "mqtt_qos_timeout=30|mqtt_qos_interval=5"},
        {"mqtt qos values outside the lists keep the defaults",
         6,
         "mqtt_topic=t|mqtt_qos_level=9|mqtt_qos_timeout=x",
         0,
         {},
         "mqtt_topic=t|mqtt_qos_level=0|mqtt_qos_timeout=60|mqtt_qos_interval=60"},
        {"a type outside 1 to 6 stores nothing", 7, "audio_file=x|wait_msec=100", 0, {}, ""},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog per case, so no selection or filled list carries over between cases.
        Tfrm_actionitem dialog(kDevices);
        dialog.data.bezeichnung = QStringLiteral("Gong");
        dialog.data.typ = c.stored_typ;
        dialog.data.parameter = QString::fromUtf8(c.stored);
        // Showing the dialog loads the record into the controls, as the name check right after
        // shows.
        dialog.show();
        EXPECT_EQ(dialog.edt_bezeichnung->text(), "Gong");
        if (c.stored_typ == 0) {
            EXPECT_TRUE(dialog.cmb_typ->isEnabled());
            // A new item is preset to type 1 and its type list is open for a choice.
            EXPECT_EQ(dialog.cmb_typ->currentData().toInt(), 1); // a new item starts as the first type
            if (c.chosen_typ)
                choose_type(dialog, c.chosen_typ);
        } else {
            // A stored type stays: the list is locked, except for a number it does not offer.
            EXPECT_EQ(dialog.cmb_typ->isEnabled(), c.stored_typ > 6);
        }
        if (c.edit)
            c.edit(dialog);
        // Changing the name checks that OK copies the name back along with the parameters.
        dialog.edt_bezeichnung->setText(QStringLiteral("Gong 2"));
        dialog.btn_ok->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The parameter list is rebuilt from the controls rather than copied, which is why stored
        // values outside the lists vanish from the result.
        EXPECT_EQ(dialog.data.parameter, QString::fromUtf8(c.expected));
        EXPECT_EQ(dialog.data.bezeichnung, "Gong 2");
        if (c.stored_typ) {
            EXPECT_EQ(dialog.data.typ, c.stored_typ);
        } else {
            // A new item with no type chosen keeps the preset type 1.
            EXPECT_EQ(dialog.data.typ, c.chosen_typ ? c.chosen_typ : 1);
        }
    }
}

TEST(ActionItemDialog, ControlsAsCreatedAndPagesByType) {
    Tfrm_actionitem dialog(kDevices);
    EXPECT_EQ(dialog.windowTitle(), "Aktion");
    EXPECT_EQ(dialog.btn_ok->text(), "übernehmen");
    EXPECT_EQ(dialog.btn_cancel->text(), "abbrechen");
    // Each control is looked up by its object name, so a renamed widget fails here.
    for (const char* name : {"edt_bezeichnung",
                             "cmb_typ",
                             "pagecontrol",
                             "tab_audio",
                             "tab_tts",
                             "tab_http",
                             "tab_iow",
                             "tab_wait",
                             "tab_mqtt",
                             "edt_audio_file",
                             "sbtn_audio_file",
                             "cb_audio_repeats",
                             "cb_audio_wait",
                             "cb_tts_repeats",
                             "memo_http",
                             "cmb_http_type",
                             "cmb_iow_sn",
                             "cmb_iow_port",
                             "cmb_iow_dauer",
                             "cb_wait_msec",
                             "edt_mqtt_host",
                             "edt_mqtt_port",
                             "edt_mqtt_topic",
                             "edt_mqtt_value",
                             "cb_mqtt_qos_level",
                             "cb_mqtt_qos_timeout",
                             "cb_mqtt_qos_interval",
                             "btn_ok",
                             "btn_cancel"})
        EXPECT_NE(dialog.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    // The HTTP address is edited in a multi-line plain text field, not a single-line edit.
    EXPECT_NE(qobject_cast<QPlainTextEdit*>(dialog.memo_http), nullptr);
    EXPECT_FALSE(dialog.edt_audio_file->isEnabled());

    QStringList types;
    for (int i = 0; i < dialog.cmb_typ->count(); ++i)
        types << QStringLiteral("%1=%2")
                     .arg(dialog.cmb_typ->itemData(i).toInt())
                     .arg(dialog.cmb_typ->itemText(i));
    EXPECT_EQ(types, (QStringList{"1=Audio Wiedergabe", "2=TTS", "3=HTTP(S)", "4=IOW", "5=Pause", "6=MQTT"}));
    // 55 duration entries: items 0 to 10 read 0 to 10, then the steps grow from 15 up to 86400 at
    // the last item.
    EXPECT_EQ(dialog.cmb_iow_dauer->count(), 55);
    EXPECT_EQ(dialog.cmb_iow_dauer->itemText(10), "10");
    EXPECT_EQ(dialog.cmb_iow_dauer->itemText(11), "15");
    EXPECT_EQ(dialog.cmb_iow_dauer->itemText(54), "86400");
    // The trailing blank is part of the item text and is compared exactly.
    EXPECT_EQ(dialog.cb_mqtt_qos_level->itemText(1), "(1) At least once ");
    EXPECT_EQ(dialog.cb_mqtt_qos_timeout->currentText(), "60 Sekunden");
    EXPECT_EQ(dialog.cb_mqtt_qos_interval->itemText(0), "5 Sekunden");
    // The HTTP type list has no selection as created; choosing type 3 later selects JSON.
    EXPECT_EQ(dialog.cmb_http_type->currentIndex(), -1);

    dialog.show();
    // After show only the page of the preset type 1 is visible.
    EXPECT_EQ(visible_tabs(dialog), (QStringList{"tab_audio"}));
    // IOW, Pause, IOW: the device and port lists are filled once.
    choose_type(dialog, 4);
    EXPECT_EQ(visible_tabs(dialog), (QStringList{"tab_iow"}));
    choose_type(dialog, 5);
    EXPECT_EQ(visible_tabs(dialog), (QStringList{"tab_wait"}));
    choose_type(dialog, 4);
    // Choosing IOW twice still leaves 32 ports, so the second choice does not append the lists
    // again.
    EXPECT_EQ(dialog.cmb_iow_port->count(), 32);
    EXPECT_EQ(dialog.cmb_iow_port->itemText(13), "1.5");
    EXPECT_EQ(dialog.cmb_iow_sn->count(), 2);
    EXPECT_EQ(dialog.serialnumber_list, kDevices);
    // No device is preselected, since the IOW lists have no default.
    EXPECT_EQ(dialog.cmb_iow_sn->currentIndex(), -1);
    choose_type(dialog, 3);
    EXPECT_EQ(dialog.cmb_http_type->currentText(), "JSON");

    // Cancel leaves the fields as they were.
    dialog.btn_cancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel leaves the stored parameter list empty, as it was.
    EXPECT_EQ(dialog.data.parameter, "");

    // A stored type outside 1 to 6 shows no page and leaves the type list open for a new choice.
    Tfrm_actionitem outside(kDevices);
    outside.data.typ = 9;
    outside.show();
    EXPECT_TRUE(visible_tabs(outside).isEmpty());
    EXPECT_TRUE(outside.cmb_typ->isEnabled());
}

// What the dialog writes, the service's reader (read_parameter_list, parameter_value_last) gives back
// exactly as the controls held it, and a dialog opened on it shows the same again.
TEST(ActionItemDialog, WhatTheDialogWritesTheReaderGivesBackAsTheControlsHeldIt) {
    // The alphabet holds the list separators, quotes, a backslash, a tab, NUL, a control character
    // and characters outside Latin-1, the cases the writer's quoting must survive.
    const QString alphabet = QStringLiteral("aZ09 =|\"\t;,.:/?&%$äß€'\\") + QChar(0) + QChar(0x1f);
    QRandomGenerator rng(20261213);
    const auto random_text = [&] {
        QString text;
        // Lengths run from 0 to 9, so empty texts come up and must produce no entry.
        const int length = rng.bounded(10);
        for (int k = 0; k < length; ++k)
            text += alphabet.at(rng.bounded(int(alphabet.size())));
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        Tfrm_actionitem dialog(kDevices);
        dialog.show();
        // bounded(6) gives 0 to 5, so each of the six types is drawn.
        const int typ = 1 + rng.bounded(6);
        choose_type(dialog, typ);
        // Any entry; the IO-Warrior lists, which have no default, also none.
        const auto pick = [&](QComboBox* list) { list->setCurrentIndex(rng.bounded(list->count())); };
        const auto pick_or_none = [&](QComboBox* list) {
            // Index runs from -1 to count-1; -1 clears the selection, which the IOW lists allow.
            list->setCurrentIndex(rng.bounded(list->count() + 1) - 1);
        };
        // key -> the text the control holds
        QList<QPair<QString, QString>> held;
        switch (typ) {
        case 1:
            dialog.edt_audio_file->setText(random_text());
            pick(dialog.cb_audio_repeats);
            pick(dialog.cb_audio_wait);
            // The expected texts are read back from the controls after setting them, so any change
            // a control makes to the input is not blamed on the writer.
            held = {{"audio_file", dialog.edt_audio_file->text()},
                    {"audio_repeats", dialog.cb_audio_repeats->currentText()},
                    {"audio_wait", dialog.cb_audio_wait->currentText()}};
            break;
        case 2:
            pick(dialog.cb_tts_repeats);
            held = {{"tts_repeats", dialog.cb_tts_repeats->currentText()}};
            break;
        case 3:
            // Two random lines joined by a line break, so the address can span lines.
            dialog.memo_http->setPlainText(random_text() + "\n" + random_text());
            pick(dialog.cmb_http_type);
            held = {{"http_url", dialog.memo_http->toPlainText()},
                    {"http_type", dialog.cmb_http_type->currentText().toLower()}};
            break;
        case 4:
            pick_or_none(dialog.cmb_iow_sn);
            pick_or_none(dialog.cmb_iow_port);
            pick_or_none(dialog.cmb_iow_dauer);
            held = {{"iow_sn", dialog.cmb_iow_sn->currentText()},
                    {"iow_port", dialog.cmb_iow_port->currentText()},
                    {"iow_dauer", dialog.cmb_iow_dauer->currentText()}};
            break;
        case 5:
            pick(dialog.cb_wait_msec);
            held = {{"wait_msec", dialog.cb_wait_msec->currentText()}};
            break;
        default:
            dialog.edt_mqtt_host->setText(random_text());
            dialog.edt_mqtt_port->setText(random_text());
            dialog.edt_mqtt_topic->setText(random_text());
            dialog.edt_mqtt_value->setText(random_text());
            held = {{"mqtt_host", dialog.edt_mqtt_host->text()},
                    {"mqtt_port", dialog.edt_mqtt_port->text()},
                    {"mqtt_topic", dialog.edt_mqtt_topic->text()},
                    {"mqtt_value", dialog.edt_mqtt_value->text()}};
            break;
        }
        dialog.btn_ok->click();
        // The entries are read as the service reads them; parameter_value_last takes the last
        // value for a key.
        const QStringList entries = read_parameter_list(dialog.data.parameter);
        for (const auto& [key, text] : held) {
            EXPECT_EQ(parameter_value_last(entries, key), text)
                << key.toStdString() << " in " << dialog.data.parameter.toStdString();
            // A key must be present exactly when its text is non-empty, since empty controls write
            // no entry.
            EXPECT_EQ(parameter_has(entries, key), !text.isEmpty()) << key.toStdString();
        }

        Tfrm_actionitem again(kDevices);
        again.data.typ = typ;
        again.data.parameter = dialog.data.parameter;
        again.show();
        again.btn_ok->click();
        // A second dialog opened on the written list stores the identical text, so reading into
        // the controls and writing again loses nothing.
        EXPECT_EQ(again.data.parameter, dialog.data.parameter);
    }
}

} // namespace
