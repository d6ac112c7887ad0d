#include "admin/ui/catalogue/frm_suchen_ersetzen.h"

#include "admin/ui/base/dialog_buttons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

Tfrm_suchen_ersetzen::Tfrm_suchen_ersetzen(QWidget* parent) : TFormDialog(parent) {
    setObjectName(QStringLiteral("frm_suchen_ersetzen"));
    setWindowTitle(QStringLiteral("Suchen / Ersetzen Kategorie"));
    auto* form = new QFormLayout(this);
    edt_bezeichnung = new QLineEdit(this);
    edt_bezeichnung->setObjectName(QStringLiteral("edt_bezeichnung"));
    form->addRow(QStringLiteral("Bezeichnung"), edt_bezeichnung);
    form->addRow(new_dialog_buttons(*this, btn_cancel, btn_ok));
    connect(btn_ok, &QPushButton::clicked, this, &Tfrm_suchen_ersetzen::btn_okClick);
}

void Tfrm_suchen_ersetzen::FormShow() {
    edt_bezeichnung->setText(data_record.bezeichnung);
}

void Tfrm_suchen_ersetzen::btn_okClick() {
    data_record.bezeichnung = edt_bezeichnung->text();
    accept();
}
