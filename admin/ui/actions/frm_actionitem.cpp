/*
 * Edits one action item: a name, a type and that type's settings, which data holds as a key-value
 * parameter text. The constructor builds the fields and one tab per type, then FormCreate fills
 * the choice lists with fixed entries and defaults. FormShow copies data into the fields, locks
 * the type of a stored item, shows only the tab of its type and then selects the values read from
 * the parameter text. copy_back writes the name, the type and only the current type's keys back
 * into data. typ_ is shared by all these steps and picks the tab: tab typ_ - 1 is the one shown.
 */
#include "admin/ui/actions/frm_actionitem.h"

#include "admin/ui/base/admin_helpers.h"
#include "common/constants/action_item_typ.h"
#include "common/text/parameter_list.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Count of port entries, 0 to 31, each shown as iow_port_to_string writes it.
constexpr int kIowPorts = 32;

template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QComboBox* new_list(QWidget* parent, const char* name) {
    return named(new QComboBox(parent), name);
}

// Entries "first" .. "last" in steps, each carrying its number; text through `format` ("%1").
void add_numbers(QComboBox* list, int first, int last, int step,
                 const QString& format = QStringLiteral("%1")) {
    // Example: 100 to 1000 step 100 gives ten entries, "100" carrying 100 up to "1000" carrying
    // 1000; a last value the step misses is not added, so 5 to 12 step 5 ends at 10.
    for (int n = first; n <= last; n += step)
        list->addItem(format.arg(n), n);
}

// The hold times of an output, in seconds.
QStringList iow_durations() {
    // Texts only, with no attached values, so these entries are matched and saved by their shown
    // text.
    QStringList texts;
    const auto add = [&texts](int first, int last, int step) {
        for (int n = first; n <= last; n += step)
            texts << QString::number(n);
    };
    // The seven runs give 11 + 12 + 17 + 3 + 1 + 10 + 1 = 55 entries, from "0" to "86400".
    add(0, 10, 1);
    add(15, 180, 15);
    add(240, 1200, 60);
    add(2400, 4800, 1200);
    // A run whose first and last value are equal adds that one value.
    add(7200, 7200, 1);
    add(10800, 43200, 3600);
    add(86400, 86400, 1);
    return texts;
}

// A value read as a number; 0 when it is none.
int number_of(const QString& value) {
    bool ok = false;
    const int n = value.toInt(&ok);
    // Example: "12" gives 12, while "" and "abc" both give 0, which the callers cannot tell from a
    // stored 0.
    return ok ? n : 0;
}

// The selected entry's number as decimal text; empty without a selection.
QString selected_number(const QComboBox* list) {
    // The number comes from the entry's attached value, not its text: "(1) At least once " gives
    // "1", "30 Sekunden" gives "30".
    return list->currentIndex() < 0 ? QString() : QString::number(list->currentData().toInt());
}

// Selects the entry at position `value`; a position outside the list leaves none selected.
void select_position(QComboBox* list, const QString& value) {
    const int position = number_of(value);
    // The value is used as an index, which matches the entry's number only in lists that start at
    // 0 with step 1, as the repeat and audio pause lists do. A text that is no number gives 0 and
    // so selects the first entry, not none.
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

// Selects the first entry whose attached value equals `data`; none matching keeps the selection.
void select_data(QComboBox* list, const QVariant& data) {
    for (int i = 0; i < list->count(); ++i) {
        // QVariant equality: the HTTP type is matched as text such as "json", the MQTT lists as
        // the int number_of gives.
        if (list->itemData(i) == data) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

// Selects the entry shown exactly as `text`; none matching keeps the selection.
void select_text(QComboBox* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i) {
        // Example: a stored wait_msec "300" selects the entry "300"; "350" matches nothing, so the
        // first entry FormCreate chose stays.
        if (list->itemText(i) == text) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

QWidget* add_tab(QTabWidget* pages, const char* name, const QString& caption) {
    auto* page = named(new QWidget(pages), name);
    // Each page gets a form layout, which add_page_row counts on when it casts the page's layout.
    new QFormLayout(page);
    pages->addTab(page, caption);
    return page;
}

void add_page_row(QWidget* page, const QString& label, QWidget* field) {
    static_cast<QFormLayout*>(page->layout())->addRow(label, field);
}

} // namespace

// build_pages must run first, since FormCreate fills the lists it creates.
Tfrm_actionitem::Tfrm_actionitem(const QStringList& iow_list, QWidget* parent)
    : TRecordDialog(parent, "frm_actionitem", QStringLiteral("Aktion")), iow_list_(iow_list) {
    build_pages();
    FormCreate();
}

Tfrm_actionitem::~Tfrm_actionitem() = default;

void Tfrm_actionitem::build_pages() {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung:"), new QLineEdit, "edt_bezeichnung");
    cmb_typ = add_row(QStringLiteral("Typ:"), new QComboBox, "cmb_typ");

    pagecontrol = named(new QTabWidget(this), "pagecontrol");
    body().addWidget(pagecontrol);
    // Tab i stands for type i + 1 in show_type_page, so this order must follow the type numbers.
    tab_audio = add_tab(pagecontrol, "tab_audio", QStringLiteral("Audio"));
    tab_tts = add_tab(pagecontrol, "tab_tts", QStringLiteral("TTS"));
    tab_http = add_tab(pagecontrol, "tab_http", QStringLiteral("HTTP"));
    tab_iow = add_tab(pagecontrol, "tab_iow", QStringLiteral("IOW"));
    tab_wait = add_tab(pagecontrol, "tab_wait", QStringLiteral("Pause"));
    tab_mqtt = add_tab(pagecontrol, "tab_mqtt", QStringLiteral("MQTT"));

    auto* file = new QWidget(tab_audio);
    auto* file_row = new QHBoxLayout(file);
    file_row->setContentsMargins(0, 0, 0, 0);
    edt_audio_file = named(new QLineEdit(file), "edt_audio_file");
    // The path cannot be typed; it is set only by the file chooser behind sbtn_audio_file.
    edt_audio_file->setEnabled(false);
    sbtn_audio_file = named(new QToolButton(file), "sbtn_audio_file");
    sbtn_audio_file->setText(QStringLiteral("..."));
    file_row->addWidget(edt_audio_file);
    file_row->addWidget(sbtn_audio_file);
    add_page_row(tab_audio, QStringLiteral("Datei:"), file);
    cb_audio_repeats = new_list(tab_audio, "cb_audio_repeats");
    add_page_row(tab_audio, QStringLiteral("Wiederholungen:"), cb_audio_repeats);
    cb_audio_wait = new_list(tab_audio, "cb_audio_wait");
    add_page_row(tab_audio, QStringLiteral("Pause in Sek:"), cb_audio_wait);

    cb_tts_repeats = new_list(tab_tts, "cb_tts_repeats");
    add_page_row(tab_tts, QStringLiteral("Wiederholungen:"), cb_tts_repeats);

    memo_http = named(new QPlainTextEdit(tab_http), "memo_http");
    add_page_row(tab_http, QStringLiteral("URL:"), memo_http);
    cmb_http_type = new_list(tab_http, "cmb_http_type");
    add_page_row(tab_http, QStringLiteral("Type"), cmb_http_type);

    cmb_iow_sn = new_list(tab_iow, "cmb_iow_sn");
    add_page_row(tab_iow, QStringLiteral("Seriennummer"), cmb_iow_sn);
    cmb_iow_port = new_list(tab_iow, "cmb_iow_port");
    add_page_row(tab_iow, QStringLiteral("Port"), cmb_iow_port);
    cmb_iow_dauer = new_list(tab_iow, "cmb_iow_dauer");
    add_page_row(tab_iow, QStringLiteral("Dauer in Sek."), cmb_iow_dauer);

    cb_wait_msec = new_list(tab_wait, "cb_wait_msec");
    add_page_row(tab_wait, QStringLiteral("Pause in MilliSek:"), cb_wait_msec);

    edt_mqtt_host = named(new QLineEdit(tab_mqtt), "edt_mqtt_host");
    add_page_row(tab_mqtt, QStringLiteral("Host:"), edt_mqtt_host);
    edt_mqtt_port = named(new QLineEdit(tab_mqtt), "edt_mqtt_port");
    add_page_row(tab_mqtt, QStringLiteral("Port:"), edt_mqtt_port);
    edt_mqtt_topic = named(new QLineEdit(tab_mqtt), "edt_mqtt_topic");
    add_page_row(tab_mqtt, QStringLiteral("Topic:"), edt_mqtt_topic);
    edt_mqtt_value = named(new QLineEdit(tab_mqtt), "edt_mqtt_value");
    add_page_row(tab_mqtt, QStringLiteral("Wert:"), edt_mqtt_value);
    cb_mqtt_qos_level = new_list(tab_mqtt, "cb_mqtt_qos_level");
    add_page_row(tab_mqtt, QStringLiteral("QoS:"), cb_mqtt_qos_level);
    cb_mqtt_qos_timeout = new_list(tab_mqtt, "cb_mqtt_qos_timeout");
    add_page_row(tab_mqtt, QStringLiteral("Timeout:"), cb_mqtt_qos_timeout);
    cb_mqtt_qos_interval = new_list(tab_mqtt, "cb_mqtt_qos_interval");
    add_page_row(tab_mqtt, QStringLiteral("Interval:"), cb_mqtt_qos_interval);

    add_buttons();

    // activated: the operator's choice only, never a selection made by the show.
    connect(cmb_typ, &QComboBox::activated, this, &Tfrm_actionitem::cmb_typChange);
    connect(sbtn_audio_file, &QToolButton::clicked, this, &Tfrm_actionitem::sbtn_audio_fileClick);
}

void Tfrm_actionitem::FormCreate() {
    const std::pair<TActionItemTyp, const char*> types[] = {{aiAUDIO, "Audio Wiedergabe"},
                                                            {aiTTS, "TTS"},
                                                            {aiHTTP, "HTTP(S)"},
                                                            {aiIOW, "IOW"},
                                                            {aiWAIT, "Pause"},
                                                            {aiMQTT, "MQTT"}};
    for (const auto& [number, entry] : types)
        cmb_typ->addItem(QString::fromUtf8(entry), int(number));
    // The first type, audio, is what cmb_typChange takes for a new record.
    cmb_typ->setCurrentIndex(0);

    add_numbers(cb_audio_repeats, 0, 3, 1);
    add_numbers(cb_audio_wait, 0, 10, 1);
    add_numbers(cb_tts_repeats, 0, 3, 1);
    add_numbers(cb_wait_msec, 100, 1000, 100);
    cb_mqtt_qos_level->addItem(QStringLiteral("(0) At most once"), 0);
    cb_mqtt_qos_level->addItem(QStringLiteral("(1) At least once "), 1);
    cb_mqtt_qos_level->addItem(QStringLiteral("(2) Exactly once"), 2);
    add_numbers(cb_mqtt_qos_timeout, 10, 60, 10, QStringLiteral("%1 Sekunden"));
    add_numbers(cb_mqtt_qos_interval, 5, 60, 5, QStringLiteral("%1 Sekunden"));
    for (QComboBox* list : {cb_audio_repeats, cb_audio_wait, cb_tts_repeats, cb_wait_msec, cb_mqtt_qos_level})
        list->setCurrentIndex(0);
    // Timeout and interval start on their last entries, 60 Sekunden each (the 6th and the 12th
    // entry).
    cb_mqtt_qos_timeout->setCurrentIndex(cb_mqtt_qos_timeout->count() - 1);
    cb_mqtt_qos_interval->setCurrentIndex(cb_mqtt_qos_interval->count() - 1);

    cmb_http_type->addItem(QStringLiteral("JSON"), QStringLiteral("json"));
    cmb_http_type->addItem(QStringLiteral("POST"), QStringLiteral("post"));
    cmb_http_type->addItem(QStringLiteral("GET"), QStringLiteral("get"));
    cmb_iow_dauer->addItems(iow_durations());
    // No default: these lists start without a selection.
    for (QComboBox* list : {cmb_http_type, cmb_iow_sn, cmb_iow_port, cmb_iow_dauer})
        list->setCurrentIndex(-1);
    // Serial numbers are copied in only when the IOW tab is first shown.
    serialnumber_list.clear();
}

void Tfrm_actionitem::FormShow() {
    edt_bezeichnung->setText(data.bezeichnung);
    typ_ = data.typ;
    const int stored = cmb_typ->findData(typ_);
    // A type found among the entries is selected and locked; a type not found leaves the box
    // enabled and typ_ as stored.
    if (stored >= 0) {
        cmb_typ->setCurrentIndex(stored);
        cmb_typ->setEnabled(false);
    }
    // Typ 0 takes the box's current entry instead, so a new record opens on the first type's tab.
    if (typ_ == 0)
        cmb_typChange();
    // The tab is prepared before the parameters are read: the IOW lists must be filled for
    // select_text to find a serial or port, and the HTTP default set so that a stored http_type
    // can replace it.
    show_type_page();
    read_parameter();
}

void Tfrm_actionitem::cmb_typChange() {
    typ_ = cmb_typ->currentData().toInt();
    show_type_page();
}

void Tfrm_actionitem::show_type_page() {
    for (int i = 0; i < pagecontrol->count(); ++i)
        pagecontrol->setTabVisible(i, i == typ_ - 1);
    if (typ_ >= aiAUDIO && typ_ <= aiMQTT)
        pagecontrol->setCurrentIndex(typ_ - 1);
    if (typ_ == aiHTTP && cmb_http_type->currentIndex() < 0)
        cmb_http_type->setCurrentIndex(0);
    // Filled once per dialog, on the first showing of IOW, whether that comes from a stored type
    // or from the operator's choice.
    if (typ_ == aiIOW && !iow_lists_filled_) {
        iow_lists_filled_ = true;
        for (int n = 0; n < kIowPorts; ++n)
            cmb_iow_port->addItem(iow_port_to_string(n));
        serialnumber_list = iow_list_;
        cmb_iow_sn->addItems(serialnumber_list);
        // None selected: an item saved without iow_sn or iow_port gets empty values here, which
        // copy_back then leaves out.
        cmb_iow_port->setCurrentIndex(-1);
        cmb_iow_sn->setCurrentIndex(-1);
    }
}

void Tfrm_actionitem::read_parameter() {
    // Every key is looked up, whatever the type; keys of other types fill their tabs, which
    // copy_back ignores. Absent keys keep FormCreate's defaults, and where a key repeats its last
    // value counts.
    const QStringList entries = read_parameter_list(data.parameter);
    const auto apply = [&entries](const char* key, const auto& set) {
        const QString name = QLatin1String(key);
        if (parameter_has(entries, name))
            set(parameter_value_last(entries, name));
    };
    apply("audio_file", [this](const QString& v) { edt_audio_file->setText(v); });
    apply("audio_repeats", [this](const QString& v) { select_position(cb_audio_repeats, v); });
    apply("audio_wait", [this](const QString& v) { select_position(cb_audio_wait, v); });
    apply("tts_repeats", [this](const QString& v) { select_position(cb_tts_repeats, v); });
    apply("http_url", [this](const QString& v) { memo_http->setPlainText(v); });
    apply("http_type", [this](const QString& v) { select_data(cmb_http_type, v); });
    // A stored port must read exactly as iow_port_to_string writes it; a serial no longer in
    // iow_list_ matches nothing and leaves none selected.
    apply("iow_sn", [this](const QString& v) { select_text(cmb_iow_sn, v); });
    apply("iow_port", [this](const QString& v) { select_text(cmb_iow_port, v); });
    apply("iow_dauer", [this](const QString& v) { select_text(cmb_iow_dauer, v); });
    apply("wait_msec", [this](const QString& v) { select_text(cb_wait_msec, v); });
    apply("mqtt_host", [this](const QString& v) { edt_mqtt_host->setText(v); });
    apply("mqtt_port", [this](const QString& v) { edt_mqtt_port->setText(v); });
    apply("mqtt_topic", [this](const QString& v) { edt_mqtt_topic->setText(v); });
    apply("mqtt_value", [this](const QString& v) { edt_mqtt_value->setText(v); });
    apply("mqtt_qos_level", [this](const QString& v) { select_data(cb_mqtt_qos_level, number_of(v)); });
    apply("mqtt_qos_timeout", [this](const QString& v) { select_data(cb_mqtt_qos_timeout, number_of(v)); });
    apply("mqtt_qos_interval", [this](const QString& v) { select_data(cb_mqtt_qos_interval, number_of(v)); });
}

void Tfrm_actionitem::sbtn_audio_fileClick() {
    // A cancelled chooser returns an empty name, which keeps the old path.
    const QString file = QFileDialog::getOpenFileName(this, QString(), edt_audio_file->text());
    if (!file.isEmpty())
        edt_audio_file->setText(file);
}

void Tfrm_actionitem::copy_back() {
    data.bezeichnung = edt_bezeichnung->text();
    // typ_ is whatever FormShow or the operator's last choice in the box set.
    data.typ = typ_;
    QList<TParameterEntry> entries;
    const auto set = [&entries](const char* key, const QString& value) {
        entries.append({QLatin1String(key), value});
    };
    // Only the current type's keys are written, so values shown on other tabs are dropped from the
    // parameter text; an unknown type writes no key.
    switch (typ_) {
    case aiAUDIO:
        set("audio_file", edt_audio_file->text());
        set("audio_repeats", selected_number(cb_audio_repeats));
        set("audio_wait", selected_number(cb_audio_wait));
        break;
    case aiTTS:
        set("tts_repeats", selected_number(cb_tts_repeats));
        break;
    case aiHTTP:
        set("http_url", memo_http->toPlainText());
        set("http_type", cmb_http_type->currentData().toString());
        break;
    case aiIOW:
        set("iow_sn", cmb_iow_sn->currentText());
        set("iow_port", cmb_iow_port->currentText());
        set("iow_dauer", cmb_iow_dauer->currentText());
        break;
    case aiWAIT:
        set("wait_msec", selected_number(cb_wait_msec));
        break;
    case aiMQTT:
        set("mqtt_host", edt_mqtt_host->text());
        set("mqtt_port", edt_mqtt_port->text());
        set("mqtt_topic", edt_mqtt_topic->text());
        set("mqtt_value", edt_mqtt_value->text());
        set("mqtt_qos_level", selected_number(cb_mqtt_qos_level));
        set("mqtt_qos_timeout", selected_number(cb_mqtt_qos_timeout));
        set("mqtt_qos_interval", selected_number(cb_mqtt_qos_interval));
        break;
    default:
        break;
    }
    // An empty value leaves its key out.
    data.parameter = write_parameter_list(entries);
}
