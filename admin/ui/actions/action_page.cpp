/*
 * Builds the action page: three read-only grids over the data module's queries for action lists,
 * the positions of the current list and action items, each with a three-item popup menu. The list
 * grid's current row decides which positions the data module loads, through
 * ds_actionlistDataChange. Each popup sets its items again on aboutToShow, from the current row
 * and from database counts. Each handler runs a dialog, a data-module statement and a reopen or
 * rebuild of the changed query inside guarded, so a failing statement ends in a box and a log line
 * and does not leave the handler by exception.
 */
#include "admin/ui/actions/action_page.h"

#include "admin/db/db_routine.h"
#include "admin/db/dm_action.h"
#include "admin/db/unit_db_action.h"
#include "admin/ui/actions/frm_actionitem.h"
#include "admin/ui/actions/frm_actionlist.h"
#include "admin/ui/actions/frm_actionlist2item.h"
#include "admin/ui/base/message_box.h"
#include "admin/ui/base/read_only_grid.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <exception>

namespace {

// Column looked up by name in every query: the one column the grids show, and the field the list
// and item dialogs start with.
const QString kBezeichnung = QStringLiteral("BEZEICHNUNG");

// Appends one popup item; add_grid names it from its prefix plus _new, _edit or _delete.
QAction* add_item(QMenu* menu, const QString& name, const QString& caption, bool enabled) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setEnabled(enabled);
    return action;
}

// Shows the query's name column alone and makes its first row current, as a dataset that has
// just been opened stands on its first record.
void show_opened(QTableView* grid, const TDMQuery& query) {
    // indexOf gives -1 when the query has no BEZEICHNUNG column: every column is then hidden and
    // no row is made current.
    const int name_column = query.record().indexOf(kBezeichnung);
    for (int column = 0; column < query.columnCount(); ++column)
        grid->setColumnHidden(column, column != name_column);
    if (query.rowCount() > 0 && name_column >= 0)
        grid->setCurrentIndex(query.index(0, name_column));
}

} // namespace

// The grids are built in this order, which is also their order from left to right; add_grid stores
// each popup into the member it is given by reference.
TActionPage::TActionPage(Tdm_action& dm_action, const QStringList& iow_list, QWidget* parent)
    : QWidget(parent), dm_action_(dm_action), iow_list_(iow_list) {
    setObjectName(QStringLiteral("page_aktionen"));
    auto* layout = new QHBoxLayout(this);
    DBGrid_AktionListe =
        add_grid("DBGrid_AktionListe", QStringLiteral("Aktionsliste"), dm_action_.qry_actionlist,
                 popup_actionlist, "popup_actionlist", "mi_actionlist");
    DBGridAktionToListe = add_grid("DBGridAktionToListe", QStringLiteral("Aktionen in Aktionsliste"),
                                   dm_action_.qry_actionlist2item, popup_actionlist2item,
                                   "popup_actionlist2item", "mi_actionlist2item");
    DBGrid_aktion = add_grid("DBGrid_aktion", QStringLiteral("Aktion"), dm_action_.qry_actionitem,
                             popup_actionitem, "popup_actionitem", "mi_actionitem");
    // parentWidget is the captioned group box that add_grid put around each grid, so the frame
    // goes into the layout, not the bare grid.
    for (QTableView* grid : {DBGrid_AktionListe, DBGridAktionToListe, DBGrid_aktion})
        layout->addWidget(grid->parentWidget());

    // add_grid appends new, edit and delete in this order, so each popup's first three actions are
    // taken by position; a change to that order must be made here too.
    const auto items = [](const QMenu* popup) {
        const QList<QAction*> actions = popup->actions();
        return std::array<QAction*, 3>{actions.at(0), actions.at(1), actions.at(2)};
    };
    const auto list_items = items(popup_actionlist);
    const auto position_items = items(popup_actionlist2item);
    const auto item_items = items(popup_actionitem);
    mi_actionlist_new = list_items[0];
    mi_actionlist_edit = list_items[1];
    mi_actionlist_delete = list_items[2];
    mi_actionlist2item_new = position_items[0];
    mi_actionlist2item_edit = position_items[1];
    mi_actionlist2item_delete = position_items[2];
    mi_actionitem_new = item_items[0];
    mi_actionitem_edit = item_items[1];
    mi_actionitem_delete = item_items[2];

    connect(popup_actionlist, &QMenu::aboutToShow, this, &TActionPage::popup_actionlistPopup);
    connect(popup_actionlist2item, &QMenu::aboutToShow, this, &TActionPage::popup_actionlist2itemPopup);
    connect(popup_actionitem, &QMenu::aboutToShow, this, &TActionPage::popup_actionitemPopup);
    connect(mi_actionlist_new, &QAction::triggered, this, &TActionPage::mi_actionlist_newClick);
    connect(mi_actionlist_edit, &QAction::triggered, this, &TActionPage::mi_actionlist_editClick);
    connect(mi_actionlist_delete, &QAction::triggered, this, &TActionPage::mi_actionlist_deleteClick);
    connect(mi_actionlist2item_new, &QAction::triggered, this, &TActionPage::mi_actionlist2item_newClick);
    connect(mi_actionlist2item_edit, &QAction::triggered, this, &TActionPage::mi_actionlist2item_editClick);
    connect(mi_actionlist2item_delete, &QAction::triggered, this,
            &TActionPage::mi_actionlist2item_deleteClick);
    connect(mi_actionitem_new, &QAction::triggered, this, &TActionPage::mi_actionitem_newClick);
    connect(mi_actionitem_edit, &QAction::triggered, this, &TActionPage::mi_actionitem_editClick);
    connect(mi_actionitem_delete, &QAction::triggered, this, &TActionPage::mi_actionitem_deleteClick);

    // The positions follow the list chosen in the list grid.
    connect(DBGrid_AktionListe->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // An invalid index comes when the selection is cleared; the positions query is
                // then left as it is.
                if (current.isValid())
                    dm_action_.ds_actionlistDataChange(current.row());
            });
}

TActionPage::~TActionPage() = default;

// Builds a captioned group box holding a read-only grid over the query, a context menu stored into
// popup and owned by the grid, and the hook that applies show_opened again each time the query
// reports opened.
QTableView* TActionPage::add_grid(const char* name, const QString& caption, TDMQuery& query, QMenu*& popup,
                                  const char* menu_name, const char* item_prefix) {
    auto* group = new QGroupBox(caption, this);
    QTableView* grid = new_read_only_grid(group, name, &query);
    (new QVBoxLayout(group))->addWidget(grid);

    popup = new QMenu(grid);
    popup->setObjectName(QLatin1String(menu_name));
    const QString prefix = QLatin1String(item_prefix);
    // Only "neu anlegen" starts enabled; the popup handlers set all three again before each
    // showing.
    add_item(popup, prefix + QStringLiteral("_new"), QStringLiteral("neu anlegen"), true);
    add_item(popup, prefix + QStringLiteral("_edit"), QStringLiteral("bearbeiten"), false);
    add_item(popup, prefix + QStringLiteral("_delete"), QStringLiteral("löschen"), false);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu* menu = popup;
    // The requested point is in viewport coordinates, so it is mapped from the viewport, not from
    // the grid, before the menu pops up there.
    connect(grid, &QWidget::customContextMenuRequested, menu,
            [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });

    // The connection covers every later reopen; the direct call covers a query that was open
    // before the grid existed, which would show all its columns until its next open.
    connect(&query, &TDMQuery::opened, grid, [grid, &query] { show_opened(grid, query); });
    if (query.is_open())
        show_opened(grid, query);
    return grid;
}

// Example: a grid with no current index over 4 rows gives 0; a current row 6 left over after a
// reopen to 3 rows also gives 0; a closed or empty query gives -1.
int TActionPage::current_row(const QTableView* grid, const TDMQuery& query) const {
    if (!query.is_open() || query.rowCount() == 0)
        return -1;
    const QModelIndex current = grid->currentIndex();
    return current.isValid() && current.row() < query.rowCount() ? current.row() : 0;
}

int TActionPage::current_list_row() const {
    return current_row(DBGrid_AktionListe, dm_action_.qry_actionlist);
}

// Uses the same data-module call as the list grid's row change, with the row current_list_row
// finds, so the positions follow the list even when the grid has no current index.
void TActionPage::rebuild_positions() {
    dm_action_.ds_actionlistDataChange(current_list_row());
}

// Only std::exception is caught; the message goes to the log first and then into a modal box, and
// the caller learns the outcome from the return value.
bool TActionPage::guarded(const std::function<void()>& steps) {
    try {
        steps();
        return true;
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        log_db_error(message);
        show_message_box(this, TBoxKind::Error, message);
        return false;
    }
}

bool TActionPage::confirm_delete() {
    return ask_question(this, TBoxKind::Warning, QStringLiteral("Wollen Sie den Eintrag wirklich löschen?"));
}

// ---------------------------------------------------------------- popups

void TActionPage::popup_actionlistPopup() {
    // All three are disabled first, so that every early return, and a failing count inside
    // guarded, leaves the rest disabled.
    for (QAction* item : {mi_actionlist_new, mi_actionlist_edit, mi_actionlist_delete})
        item->setEnabled(false);
    TDMQuery& lists = dm_action_.qry_actionlist;
    if (!lists.is_open())
        return;
    mi_actionlist_new->setEnabled(true);
    const int row = current_list_row();
    if (row < 0)
        return;
    mi_actionlist_edit->setEnabled(true);
    // A list must be emptied before it can go.
    guarded([&] {
        // Values are read by row number, so the ID belongs to the row current_list_row chose,
        // which is the first row when the grid has none current.
        const int id = lists.value(row, QStringLiteral("ID")).toInt();
        mi_actionlist_delete->setEnabled(dm_action_.count_db_actionlist2item_with_actionlistid(id) == 0);
    });
}

void TActionPage::popup_actionlist2itemPopup() {
    for (QAction* item : {mi_actionlist2item_new, mi_actionlist2item_edit, mi_actionlist2item_delete})
        item->setEnabled(false);
    TDMQuery& positions = dm_action_.qry_actionlist2item;
    if (!positions.is_open())
        return;
    // A position needs a list to stand in.
    mi_actionlist2item_new->setEnabled(current_list_row() >= 0);
    const int row = current_row(DBGridAktionToListe, positions);
    if (row < 0)
        return;
    mi_actionlist2item_edit->setEnabled(true);
    // Only the last position can go, so that the positions stay numbered without gaps.
    guarded([&] {
        // Example: list 7 holds positions 1, 2 and 3; only the row with REIHENFOLGE 3 equals the
        // maximum, so delete is offered for it alone.
        const int list = positions.value(row, QStringLiteral("ACTIONLISTID")).toInt();
        const int position = positions.value(row, QStringLiteral("REIHENFOLGE")).toInt();
        mi_actionlist2item_delete->setEnabled(position ==
                                              dm_action_.get_db_actionlist2item_max_reihenfolge(list));
    });
}

void TActionPage::popup_actionitemPopup() {
    for (QAction* item : {mi_actionitem_new, mi_actionitem_edit, mi_actionitem_delete})
        item->setEnabled(false);
    TDMQuery& items = dm_action_.qry_actionitem;
    if (!items.is_open())
        return;
    mi_actionitem_new->setEnabled(true);
    const int row = current_row(DBGrid_aktion, items);
    if (row < 0)
        return;
    mi_actionitem_edit->setEnabled(true);
    // An item in use by any list cannot go.
    guarded([&] {
        const int id = items.value(row, QStringLiteral("ID")).toInt();
        mi_actionitem_delete->setEnabled(dm_action_.count_db_actionlist2item_with_actionitemid(id) == 0);
    });
}

// ---------------------------------------------------------------- action lists

void TActionPage::mi_actionlist_newClick() {
    Tfrm_actionlist dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    guarded([&] {
        // The reopen sits in the same guarded block, so a failed insert leaves the grid as it was.
        dm_action_.insert_db_actionlist(dialog.data.bezeichnung);
        dm_action_.qry_actionlist.close();
        dm_action_.qry_actionlist.open();
    });
}

void TActionPage::mi_actionlist_editClick() {
    TDMQuery& lists = dm_action_.qry_actionlist;
    const int row = current_list_row();
    if (row < 0)
        return;
    Tfrm_actionlist dialog(this);
    // The dialog starts with the stored name; a cancel writes nothing.
    dialog.data.bezeichnung = lists.value(row, kBezeichnung).toString();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The tree's link nodes keep the old name until the tree is next read.
    guarded([&] {
        // The ID is read after the dialog closes, from the row number taken before it opened.
        dm_action_.update_db_actionlist(lists.value(row, QStringLiteral("ID")).toInt(),
                                        dialog.data.bezeichnung);
        lists.close();
        lists.open();
    });
}

void TActionPage::mi_actionlist_deleteClick() {
    // The item is disabled at once and is enabled again only by the popup's next check on
    // aboutToShow.
    mi_actionlist_delete->setEnabled(false);
    TDMQuery& lists = dm_action_.qry_actionlist;
    const int row = current_list_row();
    // confirm_delete is asked only when there is a row, so an empty grid gets no question.
    if (row < 0 || !confirm_delete())
        return;
    const int id = lists.value(row, QStringLiteral("ID")).toInt();
    const bool deleted = guarded([&] {
        // The list's links first: a link to no list would never be shown again.
        delete_db_actionlist_api_with_actionlistid(dm_action_.dm(), id);
        dm_action_.delete_db_actionlist(id);
        lists.close();
        lists.open();
    });
    // The tree is told only when both the links and the list were deleted; a failure in either
    // skips the signal.
    if (deleted)
        emit post_nodes_einlesen();
}

// ---------------------------------------------------------------- positions

void TActionPage::mi_actionlist2item_newClick() {
    // A position is stored under the list's ID, so without a current list no dialog opens.
    const int list_row = current_list_row();
    if (list_row < 0)
        return;
    const int list = dm_action_.qry_actionlist.value(list_row, QStringLiteral("ID")).toInt();
    // The dialog is built inside guarded, as it is handed the data module; a failure there or in
    // the insert shows its box and skips the insert.
    guarded([&] {
        Tfrm_actionlist2item dialog(dm_action_, this);
        if (dialog.exec() == QDialog::Accepted) {
            // New positions go after the last: with positions 1 to 3 the new one gets 4, keeping
            // the gapless numbering the delete rule relies on.
            const int position = dm_action_.get_db_actionlist2item_max_reihenfolge(list) + 1;
            dm_action_.insert_db_actionlist2item(list, dialog.data.actionitemid, position);
        }
    });
    // A guarded block of its own, so the positions are read anew after a cancel or a failed insert
    // as well.
    guarded([&] { rebuild_positions(); });
}

void TActionPage::mi_actionlist2item_editClick() {
    TDMQuery& positions = dm_action_.qry_actionlist2item;
    const int row = current_row(DBGridAktionToListe, positions);
    if (row < 0)
        return;
    // List and position are the key of the update, so they are read before the dialog; the dialog
    // starts on the stored item ID.
    const int list = positions.value(row, QStringLiteral("ACTIONLISTID")).toInt();
    const int position = positions.value(row, QStringLiteral("REIHENFOLGE")).toInt();
    guarded([&] {
        Tfrm_actionlist2item dialog(dm_action_, this);
        dialog.data.actionitemid = positions.value(row, QStringLiteral("ACTIONITEMID")).toInt();
        // Another item at the same position: the position keeps its number.
        if (dialog.exec() == QDialog::Accepted)
            dm_action_.update_db_actionlist2item(list, dialog.data.actionitemid, position);
    });
    // As for a new position, the rebuild runs whatever the dialog's outcome.
    guarded([&] { rebuild_positions(); });
}

void TActionPage::mi_actionlist2item_deleteClick() {
    mi_actionlist2item_delete->setEnabled(false);
    TDMQuery& positions = dm_action_.qry_actionlist2item;
    const int row = current_row(DBGridAktionToListe, positions);
    if (row < 0 || !confirm_delete())
        return;
    guarded([&] {
        // The position row is named by list, item and position together; the rebuild shares the
        // block, so a failed delete skips it.
        dm_action_.delete_db_actionlist2item(positions.value(row, QStringLiteral("ACTIONLISTID")).toInt(),
                                             positions.value(row, QStringLiteral("ACTIONITEMID")).toInt(),
                                             positions.value(row, QStringLiteral("REIHENFOLGE")).toInt());
        rebuild_positions();
    });
}

// ---------------------------------------------------------------- action items

void TActionPage::mi_actionitem_newClick() {
    Tfrm_actionitem dialog(iow_list_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    guarded([&] {
        // The type is written only here: the update below takes no type.
        dm_action_.insert_db_actionitem(dialog.data.bezeichnung, dialog.data.typ, dialog.data.parameter);
        dm_action_.qry_actionitem.close();
        dm_action_.qry_actionitem.open();
    });
}

void TActionPage::mi_actionitem_editClick() {
    TDMQuery& items = dm_action_.qry_actionitem;
    const int row = current_row(DBGrid_aktion, items);
    if (row < 0)
        return;
    Tfrm_actionitem dialog(iow_list_, this);
    dialog.data.bezeichnung = items.value(row, kBezeichnung).toString();
    dialog.data.typ = items.value(row, QStringLiteral("TYP")).toInt();
    dialog.data.parameter = items.value(row, QStringLiteral("PARAMETER")).toString();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The type of a stored item never changes.
    guarded([&] {
        dm_action_.update_db_actionitem(items.value(row, QStringLiteral("ID")).toInt(),
                                        dialog.data.bezeichnung, dialog.data.parameter);
        items.close();
        items.open();
    });
}

void TActionPage::mi_actionitem_deleteClick() {
    // No use check here: the popup enables this item only for an item that no position refers to.
    mi_actionitem_delete->setEnabled(false);
    TDMQuery& items = dm_action_.qry_actionitem;
    const int row = current_row(DBGrid_aktion, items);
    if (row < 0 || !confirm_delete())
        return;
    guarded([&] {
        dm_action_.delete_db_actionitem(items.value(row, QStringLiteral("ID")).toInt());
        items.close();
        items.open();
    });
}
