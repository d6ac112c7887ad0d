#include "admin/ui/editors/websocket/frm_websocket.h"

#include "admin/ui/base/dialog_buttons.h"
#include "admin/ui/base/layout_tab_order.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_websocket::Tfrm_websocket(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_websocket"));
    setWindowTitle(QStringLiteral("WebSocket"));
    follow_layout_tab_order(*this);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edt_bezeichnung = new QLineEdit(this);
    edt_bezeichnung->setObjectName(QStringLiteral("edt_bezeichnung"));
    edt_identifier = new QLineEdit(this);
    edt_identifier->setObjectName(QStringLiteral("edt_identifier"));
    edt_identifier->setMaxLength(kIdentifierLength);
    chb_websocket_aktiv = new QCheckBox(this);
    chb_websocket_aktiv->setObjectName(QStringLiteral("chb_websocket_aktiv"));
    form->addRow(QStringLiteral("Bezeichnung"), edt_bezeichnung);
    form->addRow(QStringLiteral("Bezeichner"), edt_identifier);
    form->addRow(QStringLiteral("aktiv"), chb_websocket_aktiv);
    layout->addLayout(form);
    layout->addLayout(new_dialog_buttons(*this, btn_cancel, btn_ok));
    btn_ok->setDefault(false);
    setFixedSize(sizeHint());
    connect(btn_ok, &QPushButton::clicked, this, [this] {
        btn_okClick();
        accept();
    });
}

void Tfrm_websocket::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void Tfrm_websocket::FormShow() {
    chb_websocket_aktiv->setChecked(aktiv);
    edt_bezeichnung->setText(bezeichnung);
    edt_identifier->setText(identifier);
}

void Tfrm_websocket::btn_okClick() {
    aktiv = chb_websocket_aktiv->isChecked();
    bezeichnung = edt_bezeichnung->text();
    identifier = edt_identifier->text().left(kIdentifierLength);
}
