#include "admin/ui/editors/qualify/frm_qualify.h"

#include <QCheckBox>
#include <QLineEdit>

Tfrm_qualify::Tfrm_qualify(QWidget* parent) : TRowDialog(parent, QStringLiteral("Überwachung")) {
    edt_bezeichnung =
        add_row(QStringLiteral("Bezeichnung"), new QLineEdit, QStringLiteral("edt_bezeichnung"));
    chb_qualify_aktiv =
        add_row(QString(), new QCheckBox(QStringLiteral("aktiv")), QStringLiteral("chb_qualify_aktiv"));
    add_buttons();
}

void Tfrm_qualify::FormShow() {
    chb_qualify_aktiv->setChecked(aktiv);
    edt_bezeichnung->setText(bezeichnung);
}

void Tfrm_qualify::copy_back() {
    aktiv = chb_qualify_aktiv->isChecked();
    bezeichnung = edt_bezeichnung->text();
}
