/*
 * Edits the name of one search-and-replace category. FormShow copies data's name into the field,
 * and copy_back writes the field back into data.
 */
#include "admin/ui/catalogue/frm_suchen_ersetzen.h"

#include <QLineEdit>

Tfrm_suchen_ersetzen::Tfrm_suchen_ersetzen(QWidget* parent)
    : TRecordDialog(parent, "frm_suchen_ersetzen", QStringLiteral("Suchen / Ersetzen Kategorie")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    add_buttons();
}

void Tfrm_suchen_ersetzen::FormShow() {
    edt_bezeichnung->setText(data.bezeichnung);
}

void Tfrm_suchen_ersetzen::copy_back() {
    data.bezeichnung = edt_bezeichnung->text();
}
