#include "admin/ui/catalogue/frm_suchen_ersetzen_detail.h"

#include "admin/ui/base/dialog_buttons.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

Tfrm_suchen_ersetzen_detail::Tfrm_suchen_ersetzen_detail(QWidget* parent) : TFormDialog(parent) {
    setObjectName(QStringLiteral("frm_suchen_ersetzen_detail"));
    setWindowTitle(QStringLiteral("Suchen / Ersetzen"));
    auto* form = new QFormLayout(this);
    const auto edit = [&](QLineEdit*& control, const char* name, const QString& caption) {
        control = new QLineEdit(this);
        control->setObjectName(QLatin1String(name));
        form->addRow(caption, control);
    };
    edit(edt_bezeichnung, "edt_bezeichnung", QStringLiteral("Bezeichnung"));
    edit(edt_searchtext, "edt_searchtext", QStringLiteral("Suchtext"));
    edit(edt_regex, "edt_regex", QStringLiteral("RegEx"));
    chb_ersetzen_aktiv = new QCheckBox(QStringLiteral("Ersetzen durch Bez."), this);
    chb_ersetzen_aktiv->setObjectName(QStringLiteral("chb_ersetzen_aktiv"));
    form->addRow(chb_ersetzen_aktiv);
    chb_se_aktiv = new QCheckBox(QStringLiteral("aktiv"), this);
    chb_se_aktiv->setObjectName(QStringLiteral("chb_se_aktiv"));
    form->addRow(chb_se_aktiv);
    form->addRow(new_dialog_buttons(*this, btn_cancel, btn_ok));
    connect(btn_ok, &QPushButton::clicked, this, &Tfrm_suchen_ersetzen_detail::btn_okClick);
}

void Tfrm_suchen_ersetzen_detail::FormShow() {
    edt_bezeichnung->setText(data_record.bezeichnung);
    edt_searchtext->setText(data_record.searchtext);
    edt_regex->setText(data_record.regex);
    chb_ersetzen_aktiv->setChecked(data_record.ersetzen);
    chb_se_aktiv->setChecked(data_record.aktiv);
}

void Tfrm_suchen_ersetzen_detail::btn_okClick() {
    data_record.bezeichnung = edt_bezeichnung->text();
    data_record.searchtext = edt_searchtext->text();
    data_record.regex = edt_regex->text();
    data_record.ersetzen = chb_ersetzen_aktiv->isChecked();
    data_record.aktiv = chb_se_aktiv->isChecked();
    accept();
}
