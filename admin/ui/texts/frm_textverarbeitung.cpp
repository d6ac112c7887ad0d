/*
 * Builds the three tabs of the text-processing dialog and binds each combo box to one QString
 * member of TTextverarbeitungData through lists_, a list of pairs of box and member pointer. The
 * constructor fills lists_ in a fixed order: the delimiter, the sixteen assignment lists, the
 * parts, then the separators. FormCreate fills the boxes. FormShow and copy_back walk lists_ to
 * move values between data and the boxes, so a new bound box needs only an entry there. The
 * description and the two check boxes are copied by hand in both.
 */
#include "admin/ui/texts/frm_textverarbeitung.h"

#include "admin/ui/base/value_list.h"
#include "admin/ui/texts/field_codes.h"
#include "common/constants/typ_texterkennung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using D = TTextverarbeitungData;

// One row of the assignment page: its label text, its object name and the data member it edits.
struct TAssignmentList {
    const char* caption;
    const char* name;
    QString D::*field;
};

// The assignment lists from top to bottom of their page; the last three stay hidden.
constexpr std::array<TAssignmentList, 16> kAssignmentLists{{
    {"Ort", "cmb_zuordnung_ort", &D::zuordnung_ort},
    {"Strasse", "cmb_zuordnung_strasse", &D::zuordnung_strasse},
    {"Hausnummer", "cmb_zuordnung_hsnr", &D::zuordnung_hsnr},
    {"PLZ", "cmb_zuordnung_plz", &D::zuordnung_plz},
    {"Stichwort", "cmb_zuordnung_stichwort", &D::zuordnung_stichwort},
    {"Schlagwort", "cmb_zuordnung_schlagwort", &D::zuordnung_schlagwort},
    {"Zusatz", "cmb_zuordnung_zusatz", &D::zuordnung_zusatz},
    {"Objekt", "cmb_zuordnung_objekt", &D::zuordnung_objekt},
    {"EPN", "cmb_zuordnung_plannummer", &D::zuordnung_plannummer},
    {"Mitteiler", "cmb_zuordnung_mitteiler", &D::zuordnung_mitteiler},
    {"Bemerkung", "cmb_zuordnung_bemerkung", &D::zuordnung_bemerkung},
    {"Einsatzmittel", "cmb_zuordnung_einsatzmittel", &D::zuordnung_einsatzmittel},
    {"Einsatznummer", "cmb_zuordnung_einsatznummer", &D::zuordnung_einsatznummer},
    {"Feld1", "cmb_zuordnung_feld1", &D::zuordnung_feld1},
    {"Feld2", "cmb_zuordnung_feld2", &D::zuordnung_feld2},
    {"Feld3", "cmb_zuordnung_feld3", &D::zuordnung_feld3},
}};
// Rows with an index of 13 or more are hidden but still go into lists_, so FormShow and copy_back
// handle them like the visible ones.
constexpr int kVisibleAssignments = 13;

// Entry n is the member bound to the box with index n, that is part n+1; kSeparatorFields is read
// the same way.
constexpr std::array<QString D::*, Tfrm_textverarbeitung::kParts> kPartFields{
    &D::part1, &D::part2,  &D::part3,  &D::part4,  &D::part5,  &D::part6,  &D::part7,  &D::part8,
    &D::part9, &D::part10, &D::part11, &D::part12, &D::part13, &D::part14, &D::part15, &D::part16};
constexpr std::array<QString D::*, Tfrm_textverarbeitung::kSeparators> kSeparatorFields{
    &D::trenner1,  &D::trenner2,  &D::trenner3,  &D::trenner4,  &D::trenner5,
    &D::trenner6,  &D::trenner7,  &D::trenner8,  &D::trenner9,  &D::trenner10,
    &D::trenner11, &D::trenner12, &D::trenner13, &D::trenner14, &D::trenner15};

// The separators a part may be followed by: the first four of the table.
constexpr int kOfferedSeparators = 4;

QWidget* add_tab(QTabWidget* pages, const char* name, const QString& caption) {
    auto* page = new QWidget(pages);
    page->setObjectName(QLatin1String(name));
    pages->addTab(page, caption);
    return page;
}

QComboBox* make_list(QWidget* parent, const QString& name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    return list;
}

// The list is cleared first, so a refill never duplicates entries. count must not exceed the
// table's size: FormCreate passes the full size for the delimiter and 4 for the separators.
void fill_separators(QComboBox& list, int count) {
    list.clear();
    for (int i = 0; i < count; ++i)
        list.addItem(QString::fromUtf8(textverarbeitung_trenner_table[i].name),
                     QString::fromUtf8(textverarbeitung_trenner_table[i].value));
}

} // namespace

// FormCreate runs last, when every bound box is already in lists_.
Tfrm_textverarbeitung::Tfrm_textverarbeitung(QWidget* parent)
    : TRecordDialog(parent, "frm_textverarbeitung", QStringLiteral("Textverarbeitung")) {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    body().addWidget(PageControl1);
    tab_allgemein = add_tab(PageControl1, "tab_allgemein", QStringLiteral("Allgemein"));
    tab_zuordnung = add_tab(PageControl1, "tab_zuordnung", QStringLiteral("Zuordnung"));
    tab_nachricht = add_tab(PageControl1, "tab_nachricht", QStringLiteral("Nachricht"));

    auto* general = new QGridLayout(tab_allgemein);
    edt_beschreibung = new QLineEdit(tab_allgemein);
    edt_beschreibung->setObjectName(QStringLiteral("edt_beschreibung"));
    cmb_delimiter = make_list(tab_allgemein, QStringLiteral("cmb_delimiter"));
    chb_coordinates_aktiv = new QCheckBox(tab_allgemein);
    chb_coordinates_aktiv->setObjectName(QStringLiteral("chb_coordinates_aktiv"));
    chb_textverarbeitung_aktiv = new QCheckBox(tab_allgemein);
    chb_textverarbeitung_aktiv->setObjectName(QStringLiteral("chb_textverarbeitung_aktiv"));
    add_grid_row(*general, QStringLiteral("Beschreibung"), edt_beschreibung);
    add_grid_row(*general, QStringLiteral("Trennzeichen"), cmb_delimiter);
    add_grid_row(*general, QStringLiteral("Koordinaten"), chb_coordinates_aktiv);
    add_grid_row(*general, QStringLiteral("aktiv"), chb_textverarbeitung_aktiv);
    // An empty stretching row below the last one keeps the rows at the top of the page.
    general->setRowStretch(general->rowCount(), 1);
    lists_.push_back({cmb_delimiter, &D::delimiter});

    build_zuordnung();
    build_nachricht();
    add_buttons();
    FormCreate();
}

void Tfrm_textverarbeitung::build_zuordnung() {
    auto* grid = new QGridLayout(tab_zuordnung);
    for (std::size_t i = 0; i < kAssignmentLists.size(); ++i) {
        const TAssignmentList& a = kAssignmentLists[i];
        QComboBox* list = make_list(tab_zuordnung, QLatin1String(a.name));
        QLabel* label = add_grid_row(*grid, QString::fromUtf8(a.caption), list);
        // Hidden rows still take their grid rows.
        if (int(i) >= kVisibleAssignments) {
            label->hide();
            list->hide();
        }
        lists_.push_back({list, a.field});
    }
}

void Tfrm_textverarbeitung::build_nachricht() {
    auto* grid = new QGridLayout(tab_nachricht);
    for (int n = 0; n < kParts; ++n) {
        // Row n holds the number label and part box n; only rows below kSeparators also get a
        // separator box.
        grid->addWidget(new QLabel(QStringLiteral("%1.").arg(n + 1), tab_nachricht), n, 0);
        cmb_nachricht_part[n] = make_list(tab_nachricht, QStringLiteral("cmb_nachricht_part%1").arg(n + 1));
        grid->addWidget(cmb_nachricht_part[n], n, 1);
        if (n < kSeparators) {
            cmb_trenner_part[n] = make_list(tab_nachricht, QStringLiteral("cmb_trenner_part%1").arg(n + 1));
            grid->addWidget(cmb_trenner_part[n], n, 2);
        }
    }
    // Bound after the layout loop: all parts first, then all separators, matching the member
    // tables by index.
    for (int n = 0; n < kParts; ++n)
        lists_.push_back({cmb_nachricht_part[n], kPartFields[n]});
    for (int n = 0; n < kSeparators; ++n)
        lists_.push_back({cmb_trenner_part[n], kSeparatorFields[n]});
}

void Tfrm_textverarbeitung::FormCreate() {
    fill_separators(*cmb_delimiter, int(textverarbeitung_trenner_table.size()));
    for (QComboBox* list : cmb_trenner_part)
        fill_separators(*list, kOfferedSeparators);
    // Part and assignment lists: an empty entry first, then the field codes.
    for (const TListField& entry : lists_) {
        // The delimiter and separator boxes are filled by now and skipped, so they get neither the
        // empty entry nor the field codes.
        if (entry.list->count() > 0)
            continue;
        // The empty first entry lets a part or assignment box hold no field code.
        entry.list->addItem(QString());
        add_field_codes(*entry.list);
    }
}

void Tfrm_textverarbeitung::FormShow() {
    edt_beschreibung->setText(data.bezeichnung);
    chb_textverarbeitung_aktiv->setChecked(data.aktiv);
    chb_coordinates_aktiv->setChecked(data.use_coordinates);
    // Each bound box is set from the text of its member.
    for (const TListField& entry : lists_)
        select_text_value(*entry.list, data.*entry.field);
}

void Tfrm_textverarbeitung::copy_back() {
    data.bezeichnung = edt_beschreibung->text();
    data.aktiv = chb_textverarbeitung_aktiv->isChecked();
    data.use_coordinates = chb_coordinates_aktiv->isChecked();
    for (const TListField& entry : lists_)
        data.*entry.field = text_value_or(*entry.list, data.*entry.field);
}
