#include "admin/ui/editors/telnet_timer/frm_telnet.h"

#include "admin/ui/editors/telnet_timer/identifier_filter.h"

#include <QCheckBox>
#include <QLineEdit>

Tfrm_telnet::Tfrm_telnet(QWidget* parent) : TRowDialog(parent, QStringLiteral("TELNET")) {
    edt_bezeichnung =
        add_row(QStringLiteral("Bezeichnung"), new QLineEdit, QStringLiteral("edt_bezeichnung"));
    edt_identifier = add_row(QStringLiteral("Bezeichner"), new QLineEdit, QStringLiteral("edt_identifier"));
    TIdentifierFilter::attach(edt_identifier);
    edt_regex = add_row(QStringLiteral("Regular Expr."), new QLineEdit, QStringLiteral("edt_regex"));
    chb_telnet_aktiv =
        add_row(QString(), new QCheckBox(QStringLiteral("aktiv")), QStringLiteral("chb_telnet_aktiv"));
    add_buttons();
}

void Tfrm_telnet::FormShow() {
    edt_bezeichnung->setText(bezeichnung);
    edt_identifier->setText(identifier);
    edt_regex->setText(regex);
    chb_telnet_aktiv->setChecked(aktiv);
}

void Tfrm_telnet::copy_back() {
    bezeichnung = edt_bezeichnung->text();
    identifier = edt_identifier->text().left(TIdentifierFilter::kMaxLength);
    regex = edt_regex->text();
    aktiv = chb_telnet_aktiv->isChecked();
}
