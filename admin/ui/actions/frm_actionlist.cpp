/*
 * Edits an action list's name: FormShow puts data.bezeichnung into the one edit field, and
 * copy_back writes the field's text back into data.
 */
#include "admin/ui/actions/frm_actionlist.h"

#include <QLineEdit>

Tfrm_actionlist::Tfrm_actionlist(QWidget* parent)
    : TRecordDialog(parent, "frm_actionlist", QStringLiteral("Aktionsliste bearbeiten")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    add_buttons();
}

void Tfrm_actionlist::FormShow() {
    edt_bezeichnung->setText(data.bezeichnung);
}

void Tfrm_actionlist::copy_back() {
    data.bezeichnung = edt_bezeichnung->text();
}
