/*
 * Builds the "Überwachung" dialog with a name field and an on/off switch, copying both from the
 * record in FormShow and back in copy_back.
 */
#include "admin/ui/editors/qualify/frm_qualify.h"

#include <QCheckBox>
#include <QLineEdit>

Tfrm_qualify::Tfrm_qualify(QWidget* parent)
    : TRecordDialog(parent, "frm_qualify", QStringLiteral("Überwachung")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    chb_qualify_aktiv = add_row(QString(), new QCheckBox(QStringLiteral("aktiv")), "chb_qualify_aktiv");
    add_buttons();
}

void Tfrm_qualify::FormShow() {
    chb_qualify_aktiv->setChecked(data.aktiv);
    edt_bezeichnung->setText(data.bezeichnung);
}

void Tfrm_qualify::copy_back() {
    data.aktiv = chb_qualify_aktiv->isChecked();
    data.bezeichnung = edt_bezeichnung->text();
}
