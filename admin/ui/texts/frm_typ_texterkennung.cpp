#include "admin/ui/texts/frm_typ_texterkennung.h"

#include "admin/ui/base/editor_dialog.h"
#include "admin/ui/base/exclusive_edits.h"
#include "admin/ui/base/value_list.h"
#include "common/constants/typ_texterkennung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

constexpr int kLines = 20;

} // namespace

Tfrm_typ_texterkennung::Tfrm_typ_texterkennung(QWidget* parent) : QDialog(parent) {
    set_editor_dialog_frame(*this, "frm_typ_texterkennung", QStringLiteral("Texterkennung Typ"));
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    edt_bezeichnung = make_named<QLineEdit>(this, "edt_bezeichnung");
    cmb_typ = make_named<QComboBox>(this, "cmb_typ");
    edt_searchtext = make_named<QLineEdit>(this, "edt_searchtext");
    chb_searchtext_delete = make_named<QCheckBox>(this, "chb_searchtext_delete");
    edt_stoptext = make_named<QLineEdit>(this, "edt_stoptext");
    edt_regex = make_named<QLineEdit>(this, "edt_regex");
    cmb_linebreak = make_named<QComboBox>(this, "cmb_linebreak");
    chb_multiline = make_named<QCheckBox>(this, "chb_multiline");
    cmb_zeile = make_named<QComboBox>(this, "cmb_zeile");
    chb_texterkennung_aktiv = make_named<QCheckBox>(this, "chb_texterkennung_aktiv");
    add_editor_row(*grid, QStringLiteral("Bezeichnung"), edt_bezeichnung);
    add_editor_row(*grid, QStringLiteral("Typ"), cmb_typ);
    add_editor_row(*grid, QStringLiteral("Suchtext"), edt_searchtext);
    add_editor_row(*grid, QStringLiteral("entfernen"), chb_searchtext_delete);
    add_editor_row(*grid, QStringLiteral("Stoptext"), edt_stoptext);
    add_editor_row(*grid, QStringLiteral("RegEx"), edt_regex);
    add_editor_row(*grid, QStringLiteral("Trenner"), cmb_linebreak);
    add_editor_row(*grid, QStringLiteral("MultiLine"), chb_multiline);
    lbl_zeile = add_editor_row(*grid, QStringLiteral("Zeile"), cmb_zeile, "lbl_zeile");
    // No control of this dialog switches a type off: "aktiv" stays hidden with its label.
    add_editor_row(*grid, QStringLiteral("aktiv"), chb_texterkennung_aktiv)->hide();
    chb_texterkennung_aktiv->hide();
    const TEditorButtons buttons = add_editor_buttons(*this, *grid, [this] { btn_okClick(); });
    btn_cancel = buttons.btn_cancel;
    btn_ok = buttons.btn_ok;
    FormCreate();
    clear_each_other(*edt_searchtext, *edt_regex);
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

void Tfrm_typ_texterkennung::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void Tfrm_typ_texterkennung::FormShow() {
    const TTypTexterkennungData& d = data_record;
    chb_texterkennung_aktiv->setChecked(d.aktiv);
    edt_bezeichnung->setText(d.bezeichnung);
    // The id serves as index; a type outside the list selects nothing.
    cmb_typ->setCurrentIndex(d.typ >= 0 && d.typ < cmb_typ->count() ? d.typ : -1);
    edt_searchtext->setText(d.searchtext);
    edt_stoptext->setText(d.stoptext);
    chb_searchtext_delete->setChecked(d.deletesearchtext);
    chb_multiline->setChecked(d.multiLine);
    // After the search text: a row with both shows only its expression.
    edt_regex->setText(d.regex);
    select_value(*cmb_zeile, d.line);
    select_value(*cmb_linebreak, d.linebreaktyp);
    show_type_controls();
}

void Tfrm_typ_texterkennung::show_type_controls() {
    const int typ = cmb_typ->currentIndex();
    if (typ < 0)
        return;
    const bool line_based = typ == 1;
    lbl_zeile->setVisible(line_based);
    cmb_zeile->setVisible(line_based);
}

void Tfrm_typ_texterkennung::btn_okClick() {
    TTypTexterkennungData& d = data_record;
    d.aktiv = chb_texterkennung_aktiv->isChecked();
    d.bezeichnung = edt_bezeichnung->text();
    d.typ = value_or(*cmb_typ, d.typ);
    d.searchtext = edt_searchtext->text();
    d.stoptext = edt_stoptext->text();
    d.deletesearchtext = chb_searchtext_delete->isChecked();
    d.multiLine = chb_multiline->isChecked();
    d.regex = edt_regex->text();
    d.line = value_or(*cmb_zeile, d.line);
    d.linebreaktyp = value_or(*cmb_linebreak, d.linebreaktyp);
}
