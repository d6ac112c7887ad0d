/*
 * Builds the telnet dialog and copies one TTelnetData row into and out of its four controls.
 * FormShow fills the controls from data, and copy_back writes them back. User edits of the
 * identifier pass through TIdentifierFilter, and both directions cut the identifier to kMaxLength,
 * which is 15 characters.
 */
#include "admin/ui/editors/telnet_timer/frm_telnet.h"

#include "admin/ui/editors/telnet_timer/identifier_filter.h"

#include <QCheckBox>
#include <QLineEdit>

Tfrm_telnet::Tfrm_telnet(QWidget* parent) : TRecordDialog(parent, "frm_telnet", QStringLiteral("TELNET")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    edt_identifier = add_row(QStringLiteral("Bezeichner"), new QLineEdit, "edt_identifier");
    // The filter acts only on the user's edits, so FormShow cuts the stored text itself.
    TIdentifierFilter::attach(edt_identifier);
    edt_regex = add_row(QStringLiteral("Regular Expr."), new QLineEdit, "edt_regex");
    chb_telnet_aktiv = add_row(QString(), new QCheckBox(QStringLiteral("aktiv")), "chb_telnet_aktiv");
    add_buttons();
}

void Tfrm_telnet::FormShow() {
    edt_bezeichnung->setText(data.bezeichnung);
    edt_identifier->setText(data.identifier.left(TIdentifierFilter::kMaxLength));
    edt_regex->setText(data.regex);
    chb_telnet_aktiv->setChecked(data.aktiv);
}

void Tfrm_telnet::copy_back() {
    data.bezeichnung = edt_bezeichnung->text();
    // The text is cut again on the way back, so a stored identifier never exceeds 15 characters.
    data.identifier = edt_identifier->text().left(TIdentifierFilter::kMaxLength);
    data.regex = edt_regex->text();
    data.aktiv = chb_telnet_aktiv->isChecked();
}
