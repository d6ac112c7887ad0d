/*
 * Builds the receiver dialog. The constructor adds the rows and a single type entry, FormShow
 * copies the record in, and copy_back copies it back. The type list keeps the stored type when
 * nothing is selected.
 */
#include "admin/ui/editors/melder/frm_melder.h"

#include "admin/ui/base/value_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

Tfrm_melder::Tfrm_melder(QWidget* parent) : TRecordDialog(parent, "frm_melder", QStringLiteral("Melder")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    cmb_melder_typ = add_row(QStringLiteral("Typ"), new QComboBox, "cmb_melder_typ");
    edt_delimiter = add_row(QStringLiteral("Trennzeichen"), new QLineEdit, "edt_delimiter");
    edt_kennung = add_row(QStringLiteral("Kennung"), new QLineEdit, "edt_kennung");
    chb_melder_aktiv = add_row(QString(), new QCheckBox(QStringLiteral("aktiv")), "chb_melder_aktiv");
    add_buttons();
    // This is the only type entry, with value 1. A stored type other than 1 matches no entry, and
    // copy_back then keeps it unchanged.
    add_value_item(*cmb_melder_typ, QStringLiteral("Swissphone"), 1);
}

void Tfrm_melder::FormShow() {
    edt_bezeichnung->setText(data.bezeichnung);
    edt_delimiter->setText(data.delimiter);
    edt_kennung->setText(data.kennung);
    select_value(*cmb_melder_typ, data.typ);
    chb_melder_aktiv->setChecked(data.aktiv);
}

void Tfrm_melder::copy_back() {
    data.bezeichnung = edt_bezeichnung->text();
    data.kennung = edt_kennung->text();
    data.delimiter = edt_delimiter->text();
    data.aktiv = chb_melder_aktiv->isChecked();
    data.typ = value_or(*cmb_melder_typ, data.typ);
}
