/*
 * Edits one search-and-replace rule through three text fields and two check boxes, each mapped to
 * one field of data. FormShow fills the controls from data, and copy_back overwrites all five
 * fields from the controls.
 */
#include "admin/ui/catalogue/frm_suchen_ersetzen_detail.h"

#include <QCheckBox>
#include <QLineEdit>

Tfrm_suchen_ersetzen_detail::Tfrm_suchen_ersetzen_detail(QWidget* parent)
    : TRecordDialog(parent, "frm_suchen_ersetzen_detail", QStringLiteral("Suchen / Ersetzen")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    edt_searchtext = add_row(QStringLiteral("Suchtext"), new QLineEdit, "edt_searchtext");
    edt_regex = add_row(QStringLiteral("RegEx"), new QLineEdit, "edt_regex");
    // The check boxes carry their own captions, so their rows get an empty label.
    chb_ersetzen_aktiv =
        add_row(QString(), new QCheckBox(QStringLiteral("Ersetzen durch Bez.")), "chb_ersetzen_aktiv");
    chb_se_aktiv = add_row(QString(), new QCheckBox(QStringLiteral("aktiv")), "chb_se_aktiv");
    add_buttons();
}

void Tfrm_suchen_ersetzen_detail::FormShow() {
    edt_bezeichnung->setText(data.bezeichnung);
    edt_searchtext->setText(data.searchtext);
    edt_regex->setText(data.regex);
    chb_ersetzen_aktiv->setChecked(data.ersetzen);
    chb_se_aktiv->setChecked(data.aktiv);
}

void Tfrm_suchen_ersetzen_detail::copy_back() {
    data.bezeichnung = edt_bezeichnung->text();
    data.searchtext = edt_searchtext->text();
    data.regex = edt_regex->text();
    // The "Ersetzen durch Bez." box sets ersetzen, and the "aktiv" box sets aktiv.
    data.ersetzen = chb_ersetzen_aktiv->isChecked();
    data.aktiv = chb_se_aktiv->isChecked();
}
