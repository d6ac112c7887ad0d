/*
 * Builds the WebSocket dialog and copies one TWebsocketData between `data` and its three controls.
 * FormShow fills the controls from `data`, and copy_back writes them back.
 */
#include "admin/ui/editors/websocket/frm_websocket.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

Tfrm_websocket::Tfrm_websocket(QWidget* parent)
    : TRecordDialog(parent, "frm_websocket", QStringLiteral("WebSocket")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    edt_identifier = add_row(QStringLiteral("Bezeichner"), new QLineEdit, "edt_identifier");
    // copy_back cuts the text to the same length as well.
    edt_identifier->setMaxLength(kIdentifierLength);
    chb_websocket_aktiv = add_row(QStringLiteral("aktiv"), new QCheckBox, "chb_websocket_aktiv");
    add_buttons();
    btn_ok->setDefault(false);
}

void Tfrm_websocket::FormShow() {
    chb_websocket_aktiv->setChecked(data.aktiv);
    edt_bezeichnung->setText(data.bezeichnung);
    edt_identifier->setText(data.identifier);
}

void Tfrm_websocket::copy_back() {
    data.aktiv = chb_websocket_aktiv->isChecked();
    data.bezeichnung = edt_bezeichnung->text();
    // left keeps at most 15 characters; a shorter identifier stays whole.
    data.identifier = edt_identifier->text().left(kIdentifierLength);
}
