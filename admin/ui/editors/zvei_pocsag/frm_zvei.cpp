/*
 * Builds the ZVEI dialog and copies one TZveiData between its controls and `data`. The controls
 * are five digit lists for the code, a siren tone list and the active switch.
 */
#include "admin/ui/editors/zvei_pocsag/frm_zvei.h"

#include "admin/ui/base/value_list.h"
#include "admin/ui/editors/zvei_pocsag/digit_lists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

Tfrm_zvei::Tfrm_zvei(QWidget* parent) : TRecordDialog(parent, "frm_zvei", QStringLiteral("ZVEI")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    add_digit_row(rows(), this, QStringLiteral("ZVEI"), QStringLiteral("cmb_zvei_"), cmb_zvei);
    cmb_zvei_sirene = add_row(QStringLiteral("Sirene"), new QComboBox, "cmb_zvei_sirene");
    // Sets the siren list's alignment in the grid to the left of its cell.
    rows().setAlignment(cmb_zvei_sirene, Qt::AlignLeft);
    // Each tone stores its own text, so select_text_value and text_value_or match on the character
    // shown.
    for (const char* tone : {"*", "0", "1", "2", "3", "4", "5"})
        cmb_zvei_sirene->addItem(QString::fromLatin1(tone), QString::fromLatin1(tone));
    chb_zvei_aktiv = add_row(QStringLiteral("aktiv"), new QCheckBox, "chb_zvei_aktiv");
    add_buttons();
}

void Tfrm_zvei::FormShow() {
    chb_zvei_aktiv->setChecked(data.aktiv);
    edt_bezeichnung->setText(data.bezeichnung);
    show_digit_code(cmb_zvei, data.zvei);
    select_text_value(*cmb_zvei_sirene, data.zvei_sirene);
}

void Tfrm_zvei::copy_back() {
    data.aktiv = chb_zvei_aktiv->isChecked();
    data.bezeichnung = edt_bezeichnung->text();
    // A list without a selection shortens the code: lists 1, 2, none, 4, 5 give "1245".
    data.zvei = digit_code(cmb_zvei).left(5);
    // left(1) keeps a single character, also when text_value_or falls back to a longer stored
    // tone.
    data.zvei_sirene = text_value_or(*cmb_zvei_sirene, data.zvei_sirene).left(1);
}
