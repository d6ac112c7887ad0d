/*
 * Edits one battery row: its name, type and active flag. The type list holds eleven values, -20,
 * -10 and 10 to 90 in steps of 10, and it is read and written by value through the value-list
 * helpers.
 */
#include "admin/ui/editors/battery/frm_battery.h"

#include "admin/ui/base/value_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

Tfrm_battery::Tfrm_battery(QWidget* parent)
    : TRecordDialog(parent, "frm_battery", QStringLiteral("Batterieleistung")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    cmb_battery_typ = add_row(QStringLiteral("Typ"), new QComboBox, "cmb_battery_typ");
    chb_battery_aktiv = add_row(QString(), new QCheckBox(QStringLiteral("aktiv")), "chb_battery_aktiv");
    add_buttons();
    add_value_item(*cmb_battery_typ, QStringLiteral("Netzbetrieb"), -20);
    add_value_item(*cmb_battery_typ, QStringLiteral("Batteriebetrieb"), -10);
    // Nine items, 10, 20 … 90, each carrying its own percent as its value.
    for (int percent = 10; percent <= 90; percent += 10)
        add_value_item(*cmb_battery_typ, QStringLiteral("Batterieleistung %1%").arg(percent), percent);
}

void Tfrm_battery::FormShow() {
    edt_bezeichnung->setText(data.bezeichnung);
    select_value(*cmb_battery_typ, data.typ);
    chb_battery_aktiv->setChecked(data.aktiv);
}

void Tfrm_battery::copy_back() {
    data.bezeichnung = edt_bezeichnung->text();
    data.typ = value_or(*cmb_battery_typ, data.typ);
    data.aktiv = chb_battery_aktiv->isChecked();
}
