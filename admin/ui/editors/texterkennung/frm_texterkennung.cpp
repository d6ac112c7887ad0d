#include "admin/ui/editors/texterkennung/frm_texterkennung.h"

#include "admin/db/db_routine.h"
#include "admin/ui/base/editor_dialog.h"
#include "admin/ui/base/exclusive_edits.h"
#include "admin/ui/base/value_list.h"
#include "common/schema/database_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQuery>

Tfrm_texterkennung::Tfrm_texterkennung(TDM1& dm, QWidget* parent) : QDialog(parent) {
    set_editor_dialog_frame(*this, "frm_texterkennung", QStringLiteral("Texterkennung"));
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    edt_bezeichnung = make_named<QLineEdit>(this, "edt_bezeichnung");
    cmb_texterkennung_typ = make_named<QComboBox>(this, "cmb_texterkennung_typ");
    chb_texterkennung_aktiv = make_named<QCheckBox>(this, "chb_texterkennung_aktiv");
    edt_searchtext = make_named<QLineEdit>(this, "edt_searchtext");
    edt_regex = make_named<QLineEdit>(this, "edt_regex");
    chb_ersetzen_aktiv = make_named<QCheckBox>(this, "chb_ersetzen_aktiv");
    add_editor_row(*grid, QStringLiteral("Bezeichnung"), edt_bezeichnung);
    add_editor_row(*grid, QStringLiteral("Typ"), cmb_texterkennung_typ);
    add_editor_row(*grid, QStringLiteral("aktiv"), chb_texterkennung_aktiv);
    add_editor_row(*grid, QStringLiteral("Suchtext"), edt_searchtext);
    add_editor_row(*grid, QStringLiteral("RegEx"), edt_regex);
    add_editor_row(*grid, QStringLiteral("Ersetzen durch Bez."), chb_ersetzen_aktiv);
    const TEditorButtons buttons = add_editor_buttons(*this, *grid, [this] { btn_okClick(); });
    btn_cancel = buttons.btn_cancel;
    btn_ok = buttons.btn_ok;
    FormCreate(dm);
    clear_each_other(*edt_searchtext, *edt_regex);
}

void Tfrm_texterkennung::FormCreate(TDM1& dm) {
    // A list that cannot be read stays empty: "übernehmen" is then disabled.
    try {
        QSqlQuery& types =
            db_select(dm, QStringLiteral("SELECT * FROM typ_texterkennung ORDER BY BEZEICHNUNG"), {});
        while (types.next())
            cmb_texterkennung_typ->addItem(types.value(QStringLiteral("BEZEICHNUNG")).toString(),
                                           types.value(QStringLiteral("ID")).toInt());
        types.finish();
    } catch (const TDatabaseError&) {
        cmb_texterkennung_typ->clear();
    }
    cmb_texterkennung_typ->setCurrentIndex(cmb_texterkennung_typ->count() > 0 ? 0 : -1);
}

void Tfrm_texterkennung::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void Tfrm_texterkennung::FormShow() {
    const TTexterkennungData& d = data_record;
    chb_texterkennung_aktiv->setChecked(d.aktiv);
    chb_ersetzen_aktiv->setChecked(d.ersetzen);
    edt_bezeichnung->setText(d.bezeichnung);
    // The search text first: a row with both shows only its expression.
    edt_searchtext->setText(d.searchtext);
    edt_regex->setText(d.regex);
    // A new recognition (no type yet) takes the first type. A stored type that is no longer listed
    // selects nothing and is kept by "übernehmen".
    if (!select_value(*cmb_texterkennung_typ, d.typid) && d.typid <= 0 && cmb_texterkennung_typ->count() > 0)
        cmb_texterkennung_typ->setCurrentIndex(0);
    btn_ok->setEnabled(cmb_texterkennung_typ->count() > 0);
}

void Tfrm_texterkennung::btn_okClick() {
    TTexterkennungData& d = data_record;
    d.aktiv = chb_texterkennung_aktiv->isChecked();
    d.ersetzen = chb_ersetzen_aktiv->isChecked();
    d.bezeichnung = edt_bezeichnung->text();
    d.searchtext = edt_searchtext->text();
    d.regex = edt_regex->text();
    d.typid = value_or(*cmb_texterkennung_typ, d.typid);
}
