#include "admin/ui/editors/battery/frm_battery.h"

#include "admin/ui/base/value_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

Tfrm_battery::Tfrm_battery(QWidget* parent) : TRowDialog(parent, QStringLiteral("Batterieleistung")) {
    edt_bezeichnung =
        add_row(QStringLiteral("Bezeichnung"), new QLineEdit, QStringLiteral("edt_bezeichnung"));
    cmb_battery_typ = add_row(QStringLiteral("Typ"), new QComboBox, QStringLiteral("cmb_battery_typ"));
    chb_battery_aktiv =
        add_row(QString(), new QCheckBox(QStringLiteral("aktiv")), QStringLiteral("chb_battery_aktiv"));
    add_buttons();
    add_value_item(*cmb_battery_typ, QStringLiteral("Netzbetrieb"), -20);
    add_value_item(*cmb_battery_typ, QStringLiteral("Batteriebetrieb"), -10);
    for (int percent = 10; percent <= 90; percent += 10)
        add_value_item(*cmb_battery_typ, QStringLiteral("Batterieleistung %1%").arg(percent), percent);
}

void Tfrm_battery::FormShow() {
    edt_bezeichnung->setText(bezeichnung);
    select_value(*cmb_battery_typ, typ);
    chb_battery_aktiv->setChecked(aktiv);
}

void Tfrm_battery::copy_back() {
    bezeichnung = edt_bezeichnung->text();
    typ = value_or(*cmb_battery_typ, typ);
    aktiv = chb_battery_aktiv->isChecked();
}
