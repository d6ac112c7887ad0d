#include "admin/ui/actions/frm_actionlist.h"

#include "admin/ui/base/ok_cancel_buttons.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

Tfrm_actionlist::Tfrm_actionlist(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_actionlist"));
    setWindowTitle(QStringLiteral("Aktionsliste bearbeiten"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    edt_bezeichnung = new QLineEdit(this);
    edt_bezeichnung->setObjectName(QStringLiteral("edt_bezeichnung"));
    fields->addRow(QStringLiteral("Bezeichnung"), edt_bezeichnung);
    layout->addLayout(fields);
    const TOkCancelButtons buttons = add_ok_cancel_buttons(*this, *layout);
    btn_ok = buttons.ok;
    btn_cancel = buttons.cancel;
    connect(btn_ok, &QPushButton::clicked, this, &Tfrm_actionlist::btn_okClick);
}

void Tfrm_actionlist::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        edt_bezeichnung->setText(bezeichnung);
}

void Tfrm_actionlist::btn_okClick() {
    bezeichnung = edt_bezeichnung->text();
    accept();
}
