/*
 * Builds the text recognition dialog and moves one TTexterkennungData record between `data` and
 * its controls. The constructor lays out the rows and buttons, and then FormCreate fills the type
 * list from the database once. FormShow later puts `data` into the controls and enables
 * "übernehmen" only when the type list has entries. copy_back writes the controls back into
 * `data`. The search text and expression edits are tied together by clear_each_other before any
 * record is shown.
 */
#include "admin/ui/editors/texterkennung/frm_texterkennung.h"

#include "admin/db/db_routine.h"
#include "admin/ui/base/exclusive_edits.h"
#include "admin/ui/base/value_list.h"
#include "common/schema/database_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>

Tfrm_texterkennung::Tfrm_texterkennung(TDM1& dm, QWidget* parent)
    : TRecordDialog(parent, "frm_texterkennung", QStringLiteral("Texterkennung")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    cmb_texterkennung_typ = add_row(QStringLiteral("Typ"), new QComboBox, "cmb_texterkennung_typ");
    chb_texterkennung_aktiv = add_row(QStringLiteral("aktiv"), new QCheckBox, "chb_texterkennung_aktiv");
    edt_searchtext = add_row(QStringLiteral("Suchtext"), new QLineEdit, "edt_searchtext");
    edt_regex = add_row(QStringLiteral("RegEx"), new QLineEdit, "edt_regex");
    chb_ersetzen_aktiv = add_row(QStringLiteral("Ersetzen durch Bez."), new QCheckBox, "chb_ersetzen_aktiv");
    add_buttons();
    // FormCreate must run after the rows exist, because it fills cmb_texterkennung_typ.
    FormCreate(dm);
    // This is registered after the list is filled and before any FormShow, so the setText calls in
    // FormShow pass through it; that is why the order of those calls matters there.
    clear_each_other(*edt_searchtext, *edt_regex);
}

void Tfrm_texterkennung::FormCreate(TDM1& dm) {
    // A list that cannot be read stays empty: "übernehmen" is then disabled.
    try {
        // Each type shows BEZEICHNUNG and carries its ID as item data; select_value and value_or
        // compare that ID with typid.
        QSqlQuery& types =
            db_select(dm, QStringLiteral("SELECT * FROM typ_texterkennung ORDER BY BEZEICHNUNG"), {});
        while (types.next())
            cmb_texterkennung_typ->addItem(types.value(QStringLiteral("BEZEICHNUNG")).toString(),
                                           types.value(QStringLiteral("ID")).toInt());
        types.finish();
    } catch (const TDatabaseError&) {
        // Drops any entries added before the failure, so a partly read list is never offered.
        cmb_texterkennung_typ->clear();
    }
    // With entries, the first type is preselected; an empty list gets index -1, which means no
    // selection.
    cmb_texterkennung_typ->setCurrentIndex(cmb_texterkennung_typ->count() > 0 ? 0 : -1);
}

void Tfrm_texterkennung::FormShow() {
    const TTexterkennungData& d = data;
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
    // The list is only filled in the constructor, so this depends solely on whether FormCreate
    // read at least one type.
    btn_ok->setEnabled(cmb_texterkennung_typ->count() > 0);
}

void Tfrm_texterkennung::copy_back() {
    TTexterkennungData& d = data;
    d.aktiv = chb_texterkennung_aktiv->isChecked();
    d.ersetzen = chb_ersetzen_aktiv->isChecked();
    d.bezeichnung = edt_bezeichnung->text();
    d.searchtext = edt_searchtext->text();
    d.regex = edt_regex->text();
    // value_or falls back to the current typid when the list has no selection.
    d.typid = value_or(*cmb_texterkennung_typ, d.typid);
}
