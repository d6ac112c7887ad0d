/*
 * Edits one group link of a source row. The key grid and the group grid read the data module's
 * queries, and moving the key grid reloads the groups through the data module. FormShow places
 * both grids on the link's key and group, then shows the optional delay list, filter button and
 * text-processing list according to the caller's switches and the source kind. copy_back reads the
 * grids' current rows and those controls back into data. btn_filterClick writes data.filter as
 * soon as the filter dialog is accepted, before this dialog is closed.
 */
#include "admin/ui/links/frm_zuordnung.h"

#include "admin/db/dm1.h"
#include "admin/db/query_columns_model.h"
#include "admin/db/source_kinds.h"
#include "admin/db/table_access.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/read_only_grid.h"
#include "admin/ui/base/value_list.h"
#include "admin/ui/links/frm_filter.h"
#include "common/schema/database_error.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Selects the first row whose `column` equals the link's value (as a link row holds it), else the
// last row (no row: no selection).
void walk_to(QTableView* grid, const TDMQuery& query, const QString& column, const QString& value) {
    select_grid_row(*grid, walk_rows(query.rowCount(), [&](int row) {
        return link_short_text(query.value(row, column).toString()) == value;
    }));
}

} // namespace

Tfrm_zuordnung::Tfrm_zuordnung(TDM1& dm, QWidget* parent)
    : TRecordDialog(parent, "frm_zuordnung", QStringLiteral("Zuordnung")), dm_(dm) {
    dbgrid_apikeys = new_read_only_grid(
        this, "dbgrid_apikeys",
        new TQueryColumnsModel(dm_.qry_api_keys, {{QStringLiteral("KDNR"), QStringLiteral("Kundennummer")}},
                               this));
    dbgrid_api_kuerzel = new_read_only_grid(
        this, "dbgrid_api_kuerzel",
        new TQueryColumnsModel(dm_.qry_api_kuerzel,
                               {{QStringLiteral("GRUPPENKUERZEL"), QStringLiteral("Kürzel")},
                                {QStringLiteral("GRUPPENNAME"), QStringLiteral("Name")}},
                               this));
    StaticText_nachricht = new QLabel(QStringLiteral("Nachricht"), this);
    StaticText_nachricht->setObjectName(QStringLiteral("StaticText_nachricht"));
    edt_nachricht = new QLineEdit(this);
    edt_nachricht->setObjectName(QStringLiteral("edt_nachricht"));
    lbl_delay = new QLabel(QStringLiteral("Verzögerung"), this);
    lbl_delay->setObjectName(QStringLiteral("lbl_delay"));
    cmb_delay = new QComboBox(this);
    cmb_delay->setObjectName(QStringLiteral("cmb_delay"));
    btn_filter = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                 QStringLiteral("Filter"), this);
    btn_filter->setObjectName(QStringLiteral("btn_filter"));
    lbl_textverarbeitung = new QLabel(QStringLiteral("Textverarbeitung"), this);
    lbl_textverarbeitung->setObjectName(QStringLiteral("lbl_textverarbeitung"));
    cmb_textverarbeitung = new QComboBox(this);
    cmb_textverarbeitung->setObjectName(QStringLiteral("cmb_textverarbeitung"));
    // These start hidden; FormShow shows them according to the switches.
    for (QWidget* optional : std::initializer_list<QWidget*>{lbl_delay, cmb_delay, btn_filter,
                                                             lbl_textverarbeitung, cmb_textverarbeitung})
        optional->hide();

    QVBoxLayout* layout = &body();
    layout->addWidget(dbgrid_apikeys, 1);
    layout->addWidget(dbgrid_api_kuerzel, 2);
    layout->addWidget(StaticText_nachricht);
    layout->addWidget(edt_nachricht);
    layout->addWidget(lbl_delay);
    layout->addWidget(cmb_delay);
    layout->addWidget(btn_filter, 0, Qt::AlignLeft);
    layout->addWidget(lbl_textverarbeitung);
    layout->addWidget(cmb_textverarbeitung);
    add_buttons();
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    setFixedSize(341, 551);

    // A current index without a row passes -1 to the reload.
    connect(dbgrid_apikeys->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!walking_)
                    ds_api_keysDataChange(current.row());
            });
    connect(btn_filter, &QPushButton::clicked, this, &Tfrm_zuordnung::btn_filterClick);
    FormCreate();
}

void Tfrm_zuordnung::FormCreate() {
    cmb_delay->clear();
    cmb_delay->addItem(QStringLiteral("Deaktiviert"), 0);
    // Item data is the delay in seconds: 0 for "Deaktiviert", then 1 to 120, so the list holds 121
    // entries.
    for (int n = 1; n <= 120; ++n)
        cmb_delay->addItem(QStringLiteral("%1 Sekunden").arg(n), n);
}

void Tfrm_zuordnung::FormShow() {
    const TSourceKind& kind = source_kind(source);
    edt_nachricht->setText(data.nachricht);
    // The message edit's tooltip and visibility depend on the source kind's row.
    edt_nachricht->setToolTip(QString::fromUtf8(kind.link_message_hint));
    StaticText_nachricht->setVisible(!kind.link_message_hidden);
    edt_nachricht->setVisible(!kind.link_message_hidden);

    dm_.qry_api_keys.open(); // opened by the handler already, so that a failure reaches it
    // With walking_ set, the key grid's selection change does not reload. The single explicit
    // reload runs even when the selection stays on the same row, and it must come before the group
    // walk so that the group grid already lists this key's groups.
    walking_ = true;
    walk_to(dbgrid_apikeys, dm_.qry_api_keys, QStringLiteral("APIKEY"), data.apikey);
    ds_api_keysDataChange(current_row(dbgrid_apikeys));
    walking_ = false;
    walk_to(dbgrid_api_kuerzel, dm_.qry_api_kuerzel, QStringLiteral("GRUPPENKUERZEL"), data.gruppenkuerzel);

    btn_filter->setVisible(show_filter);
    lbl_delay->setVisible(show_delay);
    cmb_delay->setVisible(show_delay);
    if (show_delay)
        select_value(*cmb_delay, data.delay);
    // Text processing needs both the caller's switch and the kind's support; the list is refilled
    // from qry_textverarbeitung on every show that displays it.
    const bool textverarbeitung = show_textverarbeitung && kind.text_processing;
    lbl_textverarbeitung->setVisible(textverarbeitung);
    cmb_textverarbeitung->setVisible(textverarbeitung);
    if (textverarbeitung)
        fill_textverarbeitung();
}

void Tfrm_zuordnung::fill_textverarbeitung() {
    cmb_textverarbeitung->clear();
    // Item data is the configuration's ID, and 0 for the leading "Deaktiviert".
    cmb_textverarbeitung->addItem(QStringLiteral("Deaktiviert"), 0);
    TDMQuery& configs = dm_.qry_textverarbeitung;
    configs.open();
    for (int row = 0; row < configs.rowCount(); ++row)
        cmb_textverarbeitung->addItem(configs.value(row, QStringLiteral("BEZEICHNUNG")).toString(),
                                      configs.value(row, QStringLiteral("ID")).toInt());
    // A configuration that no longer exists shows "Deaktiviert".
    if (!select_value(*cmb_textverarbeitung, data.textverarbeitungid))
        cmb_textverarbeitung->setCurrentIndex(0);
}

void Tfrm_zuordnung::ds_api_keysDataChange(int row) {
    // Runs inside the grid's events: a failing reload is shown, never thrown through them.
    try {
        dm_.ds_api_keysDataChange(row);
    } catch (const TDatabaseError& error) {
        show_message_box(this, TBoxKind::Error, error.message());
    }
}

int Tfrm_zuordnung::current_row(const QTableView* grid) {
    // A row of the grid is the row of its query.
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void Tfrm_zuordnung::btn_filterClick() {
    Tfrm_filter filter(this);
    filter.data.sql = data.filter;
    // Only an accepted filter dialog changes data.filter, and it changes at once, before this
    // dialog's own OK or cancel.
    if (filter.exec() == QDialog::Accepted)
        data.filter = filter.data.sql;
}

void Tfrm_zuordnung::copy_back() {
    // With no current row, row -1 is read, which gives an empty value.
    data.apikey = dm_.qry_api_keys.value(current_row(dbgrid_apikeys), QStringLiteral("APIKEY")).toString();
    data.gruppenkuerzel =
        dm_.qry_api_kuerzel.value(current_row(dbgrid_api_kuerzel), QStringLiteral("GRUPPENKUERZEL"))
            .toString();
    data.nachricht = edt_nachricht->text();
    if (show_delay)
        data.delay = value_or(*cmb_delay, data.delay);
    const bool textverarbeitung = show_textverarbeitung && source_kind(source).text_processing;
    // When text processing is not offered, the stored ID becomes 0 and replaces any earlier
    // configuration; otherwise it is the chosen item's ID, with 0 as the fallback.
    data.textverarbeitungid = textverarbeitung ? value_or(*cmb_textverarbeitung, 0) : 0;
}
