/*
 * Builds and runs the edit dialog for one line rule. The constructor lays out the rows and fills
 * the fixed lists once; FormShow copies the record in `data` into the controls, and copy_back
 * writes them back. The type list decides which rows are visible through show_type_controls, which
 * runs on every index change and at the end of FormShow. The search-and-replace list is reloaded
 * by FormShow from the dialog's own query. It stays hidden unless that query opens on a connected
 * data module and returns rows.
 */
#include "admin/ui/texts/frm_textverarbeitung_zeile.h"

#include "admin/db/dm1.h"
#include "admin/ui/base/value_list.h"
#include "admin/ui/texts/field_codes.h"
#include "common/constants/typ_texterkennung.h"
#include "common/schema/database_error.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <vector>

namespace {

constexpr int kLines = 25;
// Type indexes (textverarbeitung_zeile_typ_table).
constexpr int kLineBased = 0;
// The code compares these with the current index of cmb_typ, not with an entry's id. Any index
// above 1 shows only the search text row.
constexpr int kTextSearch = 1;

} // namespace

// The catalogue query gets its SQL here, but it gets its connection only in fill_suchen_ersetzen,
// so it cannot be opened before FormShow.
Tfrm_textverarbeitung_zeile::Tfrm_textverarbeitung_zeile(TDM1& dm, QWidget* parent)
    : TRecordDialog(parent, "frm_textverarbeitung_zeile", QStringLiteral("Textverarbeitung Zeile")), dm_(dm),
      qry_suchen_ersetzen_(QStringLiteral("SELECT * FROM suchen_ersetzen ORDER BY BEZEICHNUNG")) {
    edt_beschreibung = add_row(QStringLiteral("Beschreibung"), new QLineEdit, "edt_beschreibung");
    cmb_typ = add_row(QStringLiteral("Typ"), new QComboBox, "cmb_typ");
    cmb_zeile = new QComboBox;
    lbl_zeile = add_caption_row(QStringLiteral("Zeile"), cmb_zeile, "cmb_zeile", "lbl_zeile");
    edt_keyword = new QLineEdit;
    lbl_keyword = add_caption_row(QStringLiteral("Suchtext"), edt_keyword, "edt_keyword", "lbl_keyword");
    edt_startkeyword = new QLineEdit;
    lbl_startkeyword = add_caption_row(QStringLiteral("Starttext"), edt_startkeyword, "edt_startkeyword",
                                       "lbl_startkeyword");
    edt_stopkeyword = new QLineEdit;
    lbl_stopkeyword =
        add_caption_row(QStringLiteral("Stoptext"), edt_stopkeyword, "edt_stopkeyword", "lbl_stopkeyword");
    cmb_zuordnung = add_row(QStringLiteral("interne Zuordnung"), new QComboBox, "cmb_zuordnung");
    cmb_suchen_ersetzen = new QComboBox;
    lbl_suchen_ersetzen = add_caption_row(QStringLiteral("Suchen / Ersetzen"), cmb_suchen_ersetzen,
                                          "cmb_suchen_ersetzen", "lbl_suchen_ersetzen");
    // The catalogue row starts hidden; fill_suchen_ersetzen shows it only when the query returns
    // at least one row.
    lbl_suchen_ersetzen->hide();
    cmb_suchen_ersetzen->hide();
    add_buttons();
    // FormCreate needs cmb_zeile, cmb_zuordnung and cmb_typ to exist, so it runs after every row
    // has been added.
    FormCreate();
    // Connected after FormCreate, so filling cmb_typ does not call show_type_controls during
    // construction.
    connect(cmb_typ, &QComboBox::currentIndexChanged, this, [this] { show_type_controls(); });
}

void Tfrm_textverarbeitung_zeile::FormCreate() {
    for (int line = 1; line <= kLines; ++line)
        cmb_zeile->addItem(QString::number(line), line);
    add_field_codes(*cmb_zuordnung);
    for (const auto& typ : textverarbeitung_zeile_typ_table)
        cmb_typ->addItem(QString::fromUtf8(typ.name), typ.id);
}

void Tfrm_textverarbeitung_zeile::FormShow() {
    const TTextverarbeitungZeileData& d = data;
    edt_beschreibung->setText(d.bezeichnung);
    edt_keyword->setText(d.keyword);
    edt_startkeyword->setText(d.startkeyword);
    edt_stopkeyword->setText(d.stopkeyword);
    select_value(*cmb_zeile, d.line);
    select_text_value(*cmb_zuordnung, d.zuordnung);
    // Selecting the type can emit currentIndexChanged, which already updates the visible rows.
    select_value(*cmb_typ, d.typid);
    fill_suchen_ersetzen();
    // Still called explicitly: if the selection leaves the index unchanged, no signal fires and
    // the rows would keep their state from the constructor.
    show_type_controls();
}

void Tfrm_textverarbeitung_zeile::fill_suchen_ersetzen() {
    TDMQuery& catalogues = qry_suchen_ersetzen_;
    // Closed before each reload, so the query never keeps rows from an earlier opening.
    catalogues.close();
    // With no connection the list is left as it is, and copy_back falls back to the stored id
    // through value_or.
    if (!dm_.connected())
        return;
    catalogues.set_connection(dm_.connection_name());
    try {
        catalogues.open();
    } catch (const TDatabaseError&) {
        return; // no list: the stored catalogue is kept
    }
    // An empty catalogue table leaves the row hidden.
    if (catalogues.rowCount() == 0)
        return;
    lbl_suchen_ersetzen->show();
    cmb_suchen_ersetzen->show();
    std::vector<std::pair<QString, int>> items;
    for (int row = 0; row < catalogues.rowCount(); ++row)
        items.emplace_back(catalogues.value(row, QStringLiteral("BEZEICHNUNG")).toString(),
                           catalogues.value(row, QStringLiteral("ID")).toInt());
    // The names are sorted, then "deaktiviert" with value 0 goes in front of them, so a stored id
    // of 0 selects it.
    sort_by_text(items);
    cmb_suchen_ersetzen->clear();
    cmb_suchen_ersetzen->addItem(QStringLiteral("deaktiviert"), 0);
    for (const auto& [name, id] : items)
        cmb_suchen_ersetzen->addItem(name, id);
    select_value(*cmb_suchen_ersetzen, data.suchen_ersetzen_id);
}

void Tfrm_textverarbeitung_zeile::show_type_controls() {
    // This is an index into the list, not the type's id; -1 means nothing is selected.
    const int typ = cmb_typ->currentIndex();
    if (typ < 0)
        return;
    // Index 0 shows "Zeile" and hides the three text rows. Index 1 hides "Zeile" and shows the
    // search, start and stop texts. Index 2 shows only the search text.
    const bool line = typ == kLineBased;
    const bool search = typ == kTextSearch;
    lbl_zeile->setVisible(line);
    cmb_zeile->setVisible(line);
    lbl_keyword->setVisible(!line);
    edt_keyword->setVisible(!line);
    for (QWidget* widget : {static_cast<QWidget*>(lbl_startkeyword), static_cast<QWidget*>(edt_startkeyword),
                            static_cast<QWidget*>(lbl_stopkeyword), static_cast<QWidget*>(edt_stopkeyword)})
        widget->setVisible(search);
}

void Tfrm_textverarbeitung_zeile::copy_back() {
    TTextverarbeitungZeileData& d = data;
    d.bezeichnung = edt_beschreibung->text();
    // value_or reads the selected entry's id; with nothing selected the stored type stays.
    d.typid = value_or(*cmb_typ, d.typid);
    // Hidden edits are read too: a rule changed from text search to an expression keeps its start
    // and stop texts.
    d.keyword = edt_keyword->text();
    d.startkeyword = edt_startkeyword->text();
    d.stopkeyword = edt_stopkeyword->text();
    const int typ = cmb_typ->currentIndex();
    if (typ == kLineBased)
        d.line = value_or(*cmb_zeile, d.line);
    else if (typ > kLineBased)
        d.line = 0;
    d.zuordnung = text_value_or(*cmb_zuordnung, d.zuordnung);
    // A hidden or empty catalogue list falls back to the stored id.
    d.suchen_ersetzen_id = value_or(*cmb_suchen_ersetzen, d.suchen_ersetzen_id);
}
