/*
 * Builds the MQTT dialog. The type and operand lists are filled from the TMqttTyp and TMqttOperand
 * tables, followed by the test-interval and repeat lists. FormShow falls back to the first entry
 * for type and operand but leaves the intervals unselected when nothing matches. copy_back keeps
 * the stored value of any list without a selection.
 */
#include "admin/ui/editors/mqtt/frm_mqtt.h"

#include "admin/db/const_mqtt.h"
#include "admin/ui/base/value_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Adds each table entry with its UTF-8 name as the text and its id as the item data. Repainting is
// switched off while the list fills so that it is not redrawn once per item. The template takes
// arrays of any length.
template <std::size_t N> void fill_mqtt_list(QComboBox& list, const std::array<TMqttListEntry, N>& entries) {
    list.setUpdatesEnabled(false);
    for (const TMqttListEntry& entry : entries)
        add_value_item(list, QString::fromUtf8(entry.name), entry.id);
    list.setUpdatesEnabled(true);
}

// Falls back to index 0 when no entry carries the value. For example, a stored type of 99 shows
// the first entry, and copy_back then writes that entry's id instead of 99.
void select_value_or_first(QComboBox& list, int value) {
    if (!select_value(list, value))
        list.setCurrentIndex(0);
}

} // namespace

Tfrm_mqtt::Tfrm_mqtt(QWidget* parent) : TRecordDialog(parent, "frm_mqtt", QStringLiteral("MQTT")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    edt_topic = add_row(QStringLiteral("Topic"), new QLineEdit, "edt_topic");
    cmb_typ = add_row(QStringLiteral("Typ"), new QComboBox, "cmb_typ");
    cmb_comparetyp = add_row(QStringLiteral("Operand"), new QComboBox, "cmb_comparetyp");
    edt_comparevalue = add_row(QStringLiteral("Wert"), new QLineEdit, "edt_comparevalue");
    chb_mqtt_aktiv = add_row(QString(), new QCheckBox(QStringLiteral("aktiv")), "chb_mqtt_aktiv");
    cmb_mqtt_check_intervall =
        add_row(QStringLiteral("Prüfintervall"), new QComboBox, "cmb_mqtt_check_intervall");
    cmb_mqtt_check_doppelalarm =
        add_row(QStringLiteral("Prüfdoppelalarm"), new QComboBox, "cmb_mqtt_check_doppelalarm");
    add_buttons();
    fill_mqtt_list(*cmb_typ, TMqttTyp);
    fill_mqtt_list(*cmb_comparetyp, TMqttOperand);
    fill_check_interval_list(*cmb_mqtt_check_intervall);
    fill_check_retrywait_list(*cmb_mqtt_check_doppelalarm);
}

void Tfrm_mqtt::FormShow() {
    edt_bezeichnung->setText(data.bezeichnung);
    edt_topic->setText(data.topic);
    select_value_or_first(*cmb_typ, data.typ);
    select_value_or_first(*cmb_comparetyp, data.comparetyp);
    edt_comparevalue->setText(data.comparevalue);
    chb_mqtt_aktiv->setChecked(data.aktiv);
    // The intervals use plain select_value, so a value their list does not offer leaves no
    // selection, and copy_back keeps it.
    select_value(*cmb_mqtt_check_intervall, data.check_interval);
    select_value(*cmb_mqtt_check_doppelalarm, data.check_retrywait);
}

void Tfrm_mqtt::copy_back() {
    data.bezeichnung = edt_bezeichnung->text();
    data.topic = edt_topic->text();
    data.typ = value_or(*cmb_typ, data.typ);
    data.comparetyp = value_or(*cmb_comparetyp, data.comparetyp);
    data.comparevalue = edt_comparevalue->text();
    data.aktiv = chb_mqtt_aktiv->isChecked();
    data.check_interval = value_or(*cmb_mqtt_check_intervall, data.check_interval);
    data.check_retrywait = value_or(*cmb_mqtt_check_doppelalarm, data.check_retrywait);
}
