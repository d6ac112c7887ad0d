/*
 * Builds the page "Texte". One grid shows the recognition types; a configuration grid and its
 * line-rule grid sit side by side; each grid reads one query of the data module. Every grid has a
 * context menu with new, edit and delete. Each menu's aboutToShow handler enables the items from
 * the grid's current record and the state of the query. The actions open a record dialog on the
 * stack, write through the unit_db functions and then requery the affected query so the grid
 * reloads. Moving the current row of the configuration grid calls ds_textverarbeitungDataChange,
 * which is what the line grid follows.
 */
#include "admin/ui/texts/texts_page.h"

#include "admin/db/dm1.h"
#include "admin/db/unit_db_sds.h"
#include "admin/db/unit_db_texterkennung.h"
#include "admin/db/unit_db_textverarbeitung.h"
#include "admin/db/unit_db_textverarbeitung_zeile.h"
#include "admin/db/unit_db_typ_texterkennung.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/texts/db_grid.h"
#include "admin/ui/texts/frm_textverarbeitung.h"
#include "admin/ui/texts/frm_textverarbeitung_zeile.h"
#include "admin/ui/texts/frm_typ_texterkennung.h"
#include "common/schema/db_values.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QSqlRecord>
#include <QVBoxLayout>

#include <functional>

namespace {

// These are field names of the queries; the code reads records and builds the delete question with
// them.
const QString kId = QStringLiteral("ID");
const QString kBezeichnung = QStringLiteral("BEZEICHNUNG");

// One menu entry: its object name, the page member that receives the action, and the handler. Its
// caption comes from its position in build_popups.
struct TPopupItem {
    const char* name;
    QAction* TTextsPage::*action;
    std::function<void(TTextsPage&)> click;
};

} // namespace

TTextsPage::TTextsPage(TAdminContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("texts_page"));
    TDM1& dm = context.dm();
    const QString bezeichnung = QStringLiteral("Bezeichnung");

    auto* recognition = new QGroupBox(QStringLiteral("Texterkennung"), this);
    recognition->setObjectName(QStringLiteral("gb_texterkennung"));
    // FirstColumn: only the name cell of an inactive type is painted yellow.
    dbgrid_texterkennung = new TDbGrid(dm.qry_typ_texterkennung, {{kBezeichnung, bezeichnung}},
                                       TInactivePaint::FirstColumn, "dbgrid_texterkennung", recognition);
    (new QVBoxLayout(recognition))->addWidget(dbgrid_texterkennung);

    auto* processing = new QGroupBox(QStringLiteral("Textverarbeitung"), this);
    processing->setObjectName(QStringLiteral("gb_textverarbeitung"));
    dbgrid_textverarbeitung = new TDbGrid(dm.qry_textverarbeitung, {{kBezeichnung, bezeichnung}},
                                          TInactivePaint::FirstColumn, "dbgrid_textverarbeitung", processing);
    // The line grid paints whole rows and shows three fields: name, assignment and the query field
    // CALCFIELD1, titled "Konfiguration".
    dbgrid_textverarbeitung_zeile =
        new TDbGrid(dm.qry_textverarbeitung_zeile,
                    {{kBezeichnung, bezeichnung},
                     {QStringLiteral("ZUORDNUNG"), QStringLiteral("Zuordnung")},
                     {QStringLiteral("CALCFIELD1"), QStringLiteral("Konfiguration")}},
                    TInactivePaint::WholeRow, "dbgrid_textverarbeitung_zeile", processing);
    auto* grids = new QHBoxLayout(processing);
    // The stretch factors 1 and 2 give the line grid twice the width of the configuration grid.
    grids->addWidget(dbgrid_textverarbeitung, 1);
    grids->addWidget(dbgrid_textverarbeitung_zeile, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(recognition);
    layout->addWidget(processing);

    // The lines follow the configuration grid's current record.
    connect(dbgrid_textverarbeitung, &TDbGrid::current_row_changed, this, [this](int row) {
        // A negative row means there is no current record, so the lines are not reloaded.
        if (row >= 0)
            context_.dm().ds_textverarbeitungDataChange(row);
    });
    // Double-clicks skip the menu's enable rules, but the edit handlers check the current id
    // themselves.
    connect(dbgrid_textverarbeitung, &QAbstractItemView::doubleClicked, this,
            [this] { mi_textverabeitung_EditClick(); });
    connect(dbgrid_textverarbeitung_zeile, &QAbstractItemView::doubleClicked, this,
            [this] { mi_textverarbeitung_zeile_editClick(); });
    build_popups();
}

void TTextsPage::build_popups() {
    const auto add_popup = [this](TDbGrid* grid, QMenu* TTextsPage::*popup, const char* name,
                                  void (TTextsPage::*on_show)(), std::initializer_list<TPopupItem> items) {
        // The menu is parented to its grid, so it is destroyed together with the grid.
        QMenu* menu = new QMenu(grid);
        menu->setObjectName(QLatin1String(name));
        this->*popup = menu;
        // Captions are given by position, so every call lists its items in the order new, edit,
        // delete; each of the three calls passes exactly three.
        const QString captions[] = {QStringLiteral("neu anlegen"), QStringLiteral("bearbeiten"),
                                    QStringLiteral("löschen")};
        int i = 0;
        for (const TPopupItem& item : items) {
            QAction* action = menu->addAction(captions[i++]);
            action->setObjectName(QLatin1String(item.name));
            // The action is stored in its member so that the aboutToShow handlers can enable and
            // disable it.
            this->*item.action = action;
            // The handler is captured by copy, because the initializer list it comes from is gone
            // once build_popups returns.
            connect(action, &QAction::triggered, this, [this, click = item.click] { click(*this); });
        }
        // on_show runs before each opening, so the enabled state always reflects the current
        // record.
        connect(menu, &QMenu::aboutToShow, this, on_show);
        connect(grid, &QWidget::customContextMenuRequested, menu,
                [menu, grid](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
    };
    add_popup(dbgrid_texterkennung, &TTextsPage::popup_typ_texterkennung, "popup_typ_texterkennung",
              &TTextsPage::popup_typ_texterkennungPopup,
              {{"mi_typ_texterkennung_new", &TTextsPage::mi_typ_texterkennung_new,
                &TTextsPage::mi_typ_texterkennung_newClick},
               {"mi_typ_texterkennung_edit", &TTextsPage::mi_typ_texterkennung_edit,
                &TTextsPage::mi_typ_texterkennung_editClick},
               {"mi_typ_texterkennung_delete", &TTextsPage::mi_typ_texterkennung_delete,
                &TTextsPage::mi_typ_texterkennung_deleteClick}});
    add_popup(dbgrid_textverarbeitung, &TTextsPage::popup_textverarbeitung, "popup_textverarbeitung",
              &TTextsPage::popup_textverarbeitungPopup,
              {{"mi_textverabeitung_New", &TTextsPage::mi_textverabeitung_New,
                &TTextsPage::mi_textverabeitung_NewClick},
               {"mi_textverabeitung_Edit", &TTextsPage::mi_textverabeitung_Edit,
                &TTextsPage::mi_textverabeitung_EditClick},
               {"mi_textverabeitung_Delete", &TTextsPage::mi_textverabeitung_Delete,
                &TTextsPage::mi_textverabeitung_DeleteClick}});
    add_popup(dbgrid_textverarbeitung_zeile, &TTextsPage::popup_textverarbeitung_zeile,
              "popup_textverarbeitung_zeile", &TTextsPage::popup_textverarbeitung_zeilePopup,
              {{"mi_textverarbeitung_zeile_new", &TTextsPage::mi_textverarbeitung_zeile_new,
                &TTextsPage::mi_textverarbeitung_zeile_newClick},
               {"mi_textverarbeitung_zeile_edit", &TTextsPage::mi_textverarbeitung_zeile_edit,
                &TTextsPage::mi_textverarbeitung_zeile_editClick},
               {"mi_textverarbeitung_zeile_delete", &TTextsPage::mi_textverarbeitung_zeile_delete,
                &TTextsPage::mi_textverarbeitung_zeile_deleteClick}});
}

// A cancelled dialog writes nothing and does not requery. A failed write shows the error box and
// does not requery. Only a successful write reloads the query.
void TTextsPage::save_dialog(QDialog& dialog, const std::function<bool()>& write, TDMQuery& query) {
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!write()) {
        show_not_saved();
        return;
    }
    query.requery();
}

void TTextsPage::delete_current(TDbGrid* grid, const QString& opening,
                                const std::function<void(int id)>& delete_rows, TDMQuery& query) {
    const int id = grid->current_id();
    // An id of 0 or below means there is no current record, so no question is asked.
    if (id <= 0)
        return;
    // The question reads: the opening text, a line break, the current record's name, a line break,
    // then "löschen?".
    const QString question = opening + kLineBreak + grid->current_value(kBezeichnung).toString() +
                             kLineBreak + QStringLiteral("löschen?");
    if (!ask_question(context_.dialog_parent(), TBoxKind::Question, question))
        return;
    // delete_rows reports no result here, so after every confirmed delete the query is requeried.
    delete_rows(id);
    query.requery();
}

void TTextsPage::show_not_saved() {
    show_message_box(context_.dialog_parent(), TBoxKind::Error,
                     QStringLiteral("Daten konnten nicht gespeichert werden!"));
}

// --- recognition types ---

void TTextsPage::popup_typ_texterkennungPopup() {
    // New is always enabled; edit and delete stay disabled unless the query is open and a record
    // is current.
    mi_typ_texterkennung_new->setEnabled(true);
    mi_typ_texterkennung_edit->setEnabled(false);
    mi_typ_texterkennung_delete->setEnabled(false);
    const int id = dbgrid_texterkennung->current_id();
    if (!context_.dm().qry_typ_texterkennung.is_open() || id <= 0)
        return;
    mi_typ_texterkennung_edit->setEnabled(true);
    // A type in use by a recognition cannot be deleted.
    mi_typ_texterkennung_delete->setEnabled(count_db_texterkennung_with_typid(context_.dm(), id) == 0);
}

void TTextsPage::mi_typ_texterkennung_newClick() {
    TDM1& dm = context_.dm();
    Tfrm_typ_texterkennung dialog(context_.dialog_parent());
    // A new type starts active and with "entfernen" checked.
    dialog.data.aktiv = true;
    dialog.data.deletesearchtext = true;
    // Only an insert result above 0 counts as saved.
    save_dialog(
        dialog, [&] { return insert_db_typ_texterkennung(dm, dialog.data) > 0; }, dm.qry_typ_texterkennung);
}

void TTextsPage::mi_typ_texterkennung_editClick() {
    // The row is taken before the id check and used to read the query's record at that row.
    const int row = dbgrid_texterkennung->current_row();
    if (dbgrid_texterkennung->current_id() <= 0)
        return;
    TDM1& dm = context_.dm();
    const QSqlRecord r = dm.qry_typ_texterkennung.record(row);
    Tfrm_typ_texterkennung dialog(context_.dialog_parent());
    TTypTexterkennungData& d = dialog.data;
    d.id = r.value(kId).toInt();
    d.typ = r.value(QStringLiteral("TYP")).toInt();
    d.line = r.value(QStringLiteral("LINE")).toInt();
    d.multiLine = db_bool(r.value(QStringLiteral("MULTILINE")));
    d.deletesearchtext = db_bool(r.value(QStringLiteral("DELETESEARCHTEXT")));
    d.bezeichnung = r.value(kBezeichnung).toString();
    d.searchtext = r.value(QStringLiteral("SEARCHTEXT")).toString();
    d.stoptext = r.value(QStringLiteral("STOPTEXT")).toString();
    d.delimiter = r.value(QStringLiteral("DELIMITER")).toString();
    d.regex = r.value(QStringLiteral("REGEX")).toString();
    d.linebreaktyp = r.value(QStringLiteral("LINEBREAKTYP")).toInt();
    // Saving a type makes it active: no control of the dialog switches it off.
    d.aktiv = true;
    // Unlike save_dialog, the query is requeried here even after a cancel or a failed update.
    if (dialog.exec() == QDialog::Accepted && !update_db_typ_texterkennung(dm, d.id, d))
        show_not_saved();
    dm.qry_typ_texterkennung.requery();
}

void TTextsPage::mi_typ_texterkennung_deleteClick() {
    TDM1& dm = context_.dm();
    delete_current(
        dbgrid_texterkennung, QStringLiteral("Wollen Sie wirklich diesen Texterkennungs-Typ"),
        [&](int id) { delete_db_typ_texterkennung(dm, id); }, dm.qry_typ_texterkennung);
}

// --- configurations ---

void TTextsPage::popup_textverarbeitungPopup() {
    mi_textverabeitung_New->setEnabled(true);
    mi_textverabeitung_Edit->setEnabled(false);
    mi_textverabeitung_Delete->setEnabled(false);
    TDM1& dm = context_.dm();
    if (!dm.qry_textverarbeitung.is_open() || dbgrid_textverarbeitung->current_id() <= 0)
        return;
    // The line query holds the lines that followed the current configuration, so its row count is
    // that configuration's number of lines.
    mi_textverabeitung_Edit->setEnabled(true);
    // A configuration is deleted only after its lines.
    mi_textverabeitung_Delete->setEnabled(dm.qry_textverarbeitung_zeile.rowCount() == 0);
}

void TTextsPage::mi_textverabeitung_NewClick() {
    TDM1& dm = context_.dm();
    Tfrm_textverarbeitung dialog(context_.dialog_parent());
    // A new configuration starts active.
    dialog.data.aktiv = true;
    save_dialog(
        dialog, [&] { return insert_db_textverarbeitung(dm, dialog.data) > 0; }, dm.qry_textverarbeitung);
}

void TTextsPage::mi_textverabeitung_EditClick() {
    const int row = dbgrid_textverarbeitung->current_row();
    if (dbgrid_textverarbeitung->current_id() <= 0)
        return;
    TDM1& dm = context_.dm();
    Tfrm_textverarbeitung dialog(context_.dialog_parent());
    // read_textverarbeitung_row fills the whole record, including fields that have no control,
    // which the dialog passes back unchanged.
    dialog.data = read_textverarbeitung_row(dm.qry_textverarbeitung.record(row));
    // Only an update result of exactly 1 counts as saved.
    save_dialog(
        dialog, [&] { return update_db_textverarbeitung(dm, dialog.data) == 1; }, dm.qry_textverarbeitung);
}

void TTextsPage::mi_textverabeitung_DeleteClick() {
    TDM1& dm = context_.dm();
    delete_current(
        dbgrid_textverarbeitung, QStringLiteral("Wollen Sie wirklich diese Textverarbeitung"),
        [&](int id) {
            // Links that used the configuration fall back to no text processing.
            context_.admin_log(QStringLiteral("update_db_sds_api_reset_textverarbeitungid [%1]")
                                   .arg(update_db_sds_api_reset_textverarbeitungid(dm, id)));
            // Each reset's result goes to the admin log in brackets.
            context_.admin_log(QStringLiteral("update_db_texterkennung_api_reset_textverarbeitungid [%1]")
                                   .arg(update_db_texterkennung_api_reset_textverarbeitungid(dm, id)));
            // The configuration row is deleted only after both resets have run.
            delete_db_textverarbeitung(dm, id);
        },
        dm.qry_textverarbeitung);
}

// --- line rules ---

void TTextsPage::popup_textverarbeitung_zeilePopup() {
    TDM1& dm = context_.dm();
    // A new line needs a current configuration, because it takes that configuration's id as
    // configid.
    mi_textverarbeitung_zeile_new->setEnabled(dm.qry_textverarbeitung.is_open() &&
                                              dbgrid_textverarbeitung->current_id() > 0);
    // Edit and delete need an open line query and a current line with an id above 0.
    const bool line =
        dm.qry_textverarbeitung_zeile.is_open() && dbgrid_textverarbeitung_zeile->current_id() > 0;
    mi_textverarbeitung_zeile_edit->setEnabled(line);
    mi_textverarbeitung_zeile_delete->setEnabled(line);
}

void TTextsPage::mi_textverarbeitung_zeile_newClick() {
    const int configid = dbgrid_textverarbeitung->current_id();
    if (configid <= 0)
        return;
    TDM1& dm = context_.dm();
    Tfrm_textverarbeitung_zeile dialog(dm, context_.dialog_parent());
    dialog.data.aktiv = true;
    // The line joins the configuration that is current in the left grid.
    dialog.data.configid = configid;
    save_dialog(
        dialog, [&] { return insert_db_textverarbeitung_zeile(dm, dialog.data) > 0; },
        dm.qry_textverarbeitung_zeile);
}

void TTextsPage::mi_textverarbeitung_zeile_editClick() {
    const int row = dbgrid_textverarbeitung_zeile->current_row();
    if (dbgrid_textverarbeitung_zeile->current_id() <= 0)
        return;
    TDM1& dm = context_.dm();
    // The dialog is filled field by field from the line query's record at the current row.
    const QSqlRecord r = dm.qry_textverarbeitung_zeile.record(row);
    Tfrm_textverarbeitung_zeile dialog(dm, context_.dialog_parent());
    TTextverarbeitungZeileData& d = dialog.data;
    d.id = r.value(kId).toInt();
    d.line = r.value(QStringLiteral("LINE")).toInt();
    d.zuordnung = r.value(QStringLiteral("ZUORDNUNG")).toString();
    d.bezeichnung = r.value(kBezeichnung).toString();
    d.typid = r.value(QStringLiteral("TYP")).toInt();
    d.keyword = r.value(QStringLiteral("KEYWORD")).toString();
    d.startkeyword = r.value(QStringLiteral("STARTKEYWORD")).toString();
    d.stopkeyword = r.value(QStringLiteral("STOPKEYWORD")).toString();
    // 0 selects "deaktiviert" once the catalogue list is shown.
    d.suchen_ersetzen_id = r.value(QStringLiteral("SUCHEN_ERSETZEN_ID")).toInt();
    // Saving a line makes it active and writes its PARAMETER empty (nothing reads it).
    d.aktiv = true;
    // Only an update result of exactly 1 counts as saved; cancel and failure leave the query
    // unreloaded.
    save_dialog(
        dialog, [&] { return update_db_textverarbeitung_zeile(dm, d) == 1; }, dm.qry_textverarbeitung_zeile);
}

void TTextsPage::mi_textverarbeitung_zeile_deleteClick() {
    TDM1& dm = context_.dm();
    delete_current(
        dbgrid_textverarbeitung_zeile, QStringLiteral("Wollen Sie wirklich diese Textverarbeitungs-Zeile"),
        [&](int id) { delete_db_textverarbeitung_zeile(dm, id); }, dm.qry_textverarbeitung_zeile);
}
