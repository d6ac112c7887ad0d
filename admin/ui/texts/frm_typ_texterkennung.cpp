/*
 * Runs the edit dialog for one text-recognition type. The constructor lays out the rows, and
 * FormCreate fills the type, line-break and line lists from fixed tables. FormShow copies `data`
 * into the controls and copy_back writes them back. The search text and the regular expression
 * edits are coupled by clear_each_other, so the order in which FormShow writes them matters.
 * show_type_controls shows the "Zeile" row only for the type at list index 1.
 */
#include "admin/ui/texts/frm_typ_texterkennung.h"

#include "admin/ui/base/exclusive_edits.h"
#include "admin/ui/base/value_list.h"
#include "common/constants/typ_texterkennung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kLines = 20;

} // namespace

Tfrm_typ_texterkennung::Tfrm_typ_texterkennung(QWidget* parent)
    : TRecordDialog(parent, "frm_typ_texterkennung", QStringLiteral("Texterkennung Typ")) {
    edt_bezeichnung = add_row(QStringLiteral("Bezeichnung"), new QLineEdit, "edt_bezeichnung");
    cmb_typ = add_row(QStringLiteral("Typ"), new QComboBox, "cmb_typ");
    edt_searchtext = add_row(QStringLiteral("Suchtext"), new QLineEdit, "edt_searchtext");
    chb_searchtext_delete = add_row(QStringLiteral("entfernen"), new QCheckBox, "chb_searchtext_delete");
    edt_stoptext = add_row(QStringLiteral("Stoptext"), new QLineEdit, "edt_stoptext");
    edt_regex = add_row(QStringLiteral("RegEx"), new QLineEdit, "edt_regex");
    cmb_linebreak = add_row(QStringLiteral("Trenner"), new QComboBox, "cmb_linebreak");
    chb_multiline = add_row(QStringLiteral("MultiLine"), new QCheckBox, "chb_multiline");
    cmb_zeile = new QComboBox;
    lbl_zeile = add_caption_row(QStringLiteral("Zeile"), cmb_zeile, "cmb_zeile", "lbl_zeile");
    // No control of this dialog switches a type off: "aktiv" stays hidden with its label.
    chb_texterkennung_aktiv = new QCheckBox;
    add_caption_row(QStringLiteral("aktiv"), chb_texterkennung_aktiv, "chb_texterkennung_aktiv", nullptr)
        ->hide();
    chb_texterkennung_aktiv->hide();
    add_buttons();
    FormCreate();
    // The two edits are coupled only after the rows exist and before FormShow fills them.
    clear_each_other(*edt_searchtext, *edt_regex);
    // Connected after FormCreate, so filling the type list does not run show_type_controls during
    // construction.
    connect(cmb_typ, &QComboBox::currentIndexChanged, this, [this] { show_type_controls(); });
}

void Tfrm_typ_texterkennung::FormCreate() {
    for (const auto& typ : texterkennung_typ_table)
        cmb_typ->addItem(QString::fromUtf8(typ.name), typ.id);
    for (const auto& linebreak : texterkennung_linebreak_table)
        cmb_linebreak->addItem(QString::fromUtf8(linebreak.name), linebreak.id);
    for (int line = 1; line <= kLines; ++line)
        cmb_zeile->addItem(QString::number(line), line);
}

void Tfrm_typ_texterkennung::FormShow() {
    const TTypTexterkennungData& d = data;
    chb_texterkennung_aktiv->setChecked(d.aktiv);
    edt_bezeichnung->setText(d.bezeichnung);
    // The id serves as index; a type outside the list selects nothing.
    cmb_typ->setCurrentIndex(d.typ >= 0 && d.typ < cmb_typ->count() ? d.typ : -1);
    // The search text is set before the expression so that clear_each_other acts on it as the
    // comment further down describes.
    edt_searchtext->setText(d.searchtext);
    edt_stoptext->setText(d.stoptext);
    chb_searchtext_delete->setChecked(d.deletesearchtext);
    chb_multiline->setChecked(d.multiLine);
    // After the search text: a row with both shows only its expression.
    edt_regex->setText(d.regex);
    // Line and line break are selected by value, unlike the type, which is selected by index.
    select_value(*cmb_zeile, d.line);
    select_value(*cmb_linebreak, d.linebreaktyp);
    // Needed when the index did not change, because then no signal updates the "Zeile" row.
    show_type_controls();
}

void Tfrm_typ_texterkennung::show_type_controls() {
    const int typ = cmb_typ->currentIndex();
    if (typ < 0)
        return;
    // Index 1 is the line-based type: only then are the label and the list visible.
    const bool line_based = typ == 1;
    lbl_zeile->setVisible(line_based);
    cmb_zeile->setVisible(line_based);
}

void Tfrm_typ_texterkennung::copy_back() {
    TTypTexterkennungData& d = data;
    d.aktiv = chb_texterkennung_aktiv->isChecked();
    d.bezeichnung = edt_bezeichnung->text();
    // The selected entry's id is taken; with no selection (a type outside the list) the stored
    // type stays.
    d.typ = value_or(*cmb_typ, d.typ);
    d.searchtext = edt_searchtext->text();
    d.stoptext = edt_stoptext->text();
    d.deletesearchtext = chb_searchtext_delete->isChecked();
    d.multiLine = chb_multiline->isChecked();
    d.regex = edt_regex->text();
    // The line is read even while hidden, so a type switched away from line-based keeps the line
    // last selected.
    d.line = value_or(*cmb_zeile, d.line);
    d.linebreaktyp = value_or(*cmb_linebreak, d.linebreaktyp);
}
