// The overview page's context menu: its items, their enabling, the commands dispatched through the
// editors' TKindCommands, and the activation toggle.
#include "admin/db/source_kinds.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/shared_boxes.h"
#include "admin/ui/overview/overview_page.h"
#include "admin/ui/overview/overview_proxy_model.h"
#include "admin/ui/settings/admin_settings.h"

#include <QAction>
#include <QMenu>
#include <QTreeView>

namespace {

// A caption of "-" makes a separator instead of an item; the object name is set on either.
QAction* add_item(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = caption == QStringLiteral("-") ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

// Creates every action the handlers below use, so it must run before the menu or any click handler
// is used. The IOW items start hidden; popup_uebersichtPopup resets visibility and enabling each
// time the menu opens.
void TOverviewPage::build_menu() {
    popup_uebersicht = new QMenu(this);
    popup_uebersicht->setObjectName(QStringLiteral("popup_uebersicht"));
    mi_tv_new = add_item(popup_uebersicht, "mi_tv_new", QStringLiteral("neu anlegen"));
    mi_tv_edit = add_item(popup_uebersicht, "mi_tv_edit", QStringLiteral("bearbeiten"));
    mi_tv_delete = add_item(popup_uebersicht, "mi_tv_delete", QStringLiteral("löschen"));
    popup_uebersicht->addSeparator();
    mi_tv_activate = add_item(popup_uebersicht, "mi_tv_activate", QStringLiteral("aktivieren"));
    mi_tv_deactivate = add_item(popup_uebersicht, "mi_tv_deactivate", QStringLiteral("deaktivieren"));
    mi_tv_iow_trenner = add_item(popup_uebersicht, "mi_tv_iow_trenner", QStringLiteral("-"));
    mi_tv_iow_new = add_item(popup_uebersicht, "mi_tv_iow_new", QStringLiteral("IOW anlegen"));
    mi_tv_actionlist_trenner = add_item(popup_uebersicht, "mi_tv_actionlist_trenner", QStringLiteral("-"));
    mi_tv_actionlist_new =
        add_item(popup_uebersicht, "mi_tv_actionlist_new", QStringLiteral("Aktionsliste anlegen"));
    mi_tv_iow_trenner->setVisible(false);
    mi_tv_iow_new->setVisible(false);

    connect(popup_uebersicht, &QMenu::aboutToShow, this, &TOverviewPage::popup_uebersichtPopup);
    connect(mi_tv_new, &QAction::triggered, this, &TOverviewPage::mi_tv_newClick);
    connect(mi_tv_edit, &QAction::triggered, this, &TOverviewPage::mi_tv_editClick);
    connect(mi_tv_delete, &QAction::triggered, this, &TOverviewPage::mi_tv_deleteClick);
    connect(mi_tv_activate, &QAction::triggered, this, &TOverviewPage::mi_tv_activateClick);
    // Both activation items share one handler, which flips the node's current flag, so the result
    // does not depend on which item was clicked.
    connect(mi_tv_deactivate, &QAction::triggered, this, &TOverviewPage::mi_tv_activateClick);
    connect(mi_tv_iow_new, &QAction::triggered, this, &TOverviewPage::mi_tv_iow_newClick);
    connect(mi_tv_actionlist_new, &QAction::triggered, this, &TOverviewPage::mi_tv_actionlist_newClick);

    // A custom context menu lets show_menu fix the selection before the menu opens.
    VT_uebersicht->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(VT_uebersicht, &QWidget::customContextMenuRequested, this, &TOverviewPage::show_menu);
}

void TOverviewPage::show_menu(const QPoint& pos) {
    // A right click selects the node under the mouse before the menu opens, since the menu acts on
    // the first selected node; on blank space (a row that was there before folding) it selects
    // nothing, and the menu offers nothing.
    const QModelIndex at = VT_uebersicht->indexAt(pos);
    if (!at.isValid())
        VT_uebersicht->selectionModel()->clearSelection();
    else if (first_selected() != at.siblingAtColumn(0))
        VT_uebersicht->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
    popup_uebersicht->popup(VT_uebersicht->viewport()->mapToGlobal(pos));
}

void TOverviewPage::popup_uebersichtPopup() {
    // Every item starts disabled and the optional ones hidden, so a menu without a selected node
    // offers nothing.
    for (QAction* item : {mi_tv_new, mi_tv_edit, mi_tv_delete, mi_tv_activate, mi_tv_deactivate})
        item->setEnabled(false);
    for (QAction* item : {mi_tv_iow_trenner, mi_tv_iow_new, mi_tv_actionlist_trenner, mi_tv_actionlist_new}) {
        item->setVisible(false);
        item->setEnabled(false);
    }
    const QModelIndex index = first_selected();
    const TTreeDataClass* node = proxy_->node_data(index);
    if (!node)
        return;
    // Level 0 (a folder) offers only "neu anlegen". Level 1 (a source) adds edit, delete and one
    // activation item. Deeper levels get edit, delete and activation but no "neu anlegen".
    const int level = TOverviewProxyModel::level(index);
    if (level == 0) {
        mi_tv_new->setEnabled(true);
        return;
    }
    if (level == 1)
        mi_tv_new->setEnabled(true);
    mi_tv_edit->setEnabled(true);
    mi_tv_delete->setEnabled(true);
    (node->Fis_aktiv ? mi_tv_deactivate : mi_tv_activate)->setEnabled(true);
    if (level != 1)
        return;
    const TSourceKind& kind = source_kind(node->Fsource);
    const auto offer = [](QAction* separator, QAction* item) {
        separator->setVisible(true);
        separator->setEnabled(true);
        item->setVisible(true);
        item->setEnabled(true);
    };
    // The IOW item needs both the setting and the kind's routine, while the action-list item needs
    // only the kind's routine; each also shows its separator.
    if (context_.settings().iow.show && kind.output_link_new)
        offer(mi_tv_iow_trenner, mi_tv_iow_new);
    if (kind.actionlist_link_new)
        offer(mi_tv_actionlist_trenner, mi_tv_actionlist_new);
}

// Picks the member pointer by the selected node's level (0 folder, 1 source, 2 link) and calls
// that action from the node's kind entry. A null member, a level of 3 or more, a kind without an
// entry, or an empty action does nothing. For example, "bearbeiten" on a link of kind dsIOW_OUTPUT
// calls that kind's edit_link.
void TOverviewPage::run_command(TCommand on_folder, TCommand on_source, TCommand on_link) {
    const QModelIndex index = first_selected();
    const TTreeDataClass* node = proxy_->node_data(index);
    if (!node)
        return;
    const TCommand commands[] = {on_folder, on_source, on_link};
    const int level = TOverviewProxyModel::level(index);
    const TCommand command = level < 3 ? commands[level] : nullptr;
    const TKindCommands::TCommands* kind = commands_.commands(node->Fsource);
    if (!command || !kind)
        return;
    // The action may change the tree: a copy outlives a re-registration.
    const TKindCommands::TAction action = kind->*command;
    if (action)
        action();
}

void TOverviewPage::mi_tv_newClick() {
    // On a link node there is no new command, so the click does nothing there.
    run_command(&TKindCommands::TCommands::new_item, &TKindCommands::TCommands::new_link, nullptr);
}

void TOverviewPage::mi_tv_editClick() {
    run_command(nullptr, &TKindCommands::TCommands::edit_item, &TKindCommands::TCommands::edit_link);
}

void TOverviewPage::mi_tv_deleteClick() {
    run_command(nullptr, &TKindCommands::TCommands::delete_item, &TKindCommands::TCommands::delete_link);
}

void TOverviewPage::mi_tv_iow_newClick() {
    run_command(nullptr, &TKindCommands::TCommands::new_iow_link, nullptr);
}

void TOverviewPage::mi_tv_actionlist_newClick() {
    run_command(nullptr, &TKindCommands::TCommands::new_actionlist_link, nullptr);
}

void TOverviewPage::VT_uebersichtNodeDblClick() {
    run_command(nullptr, &TKindCommands::TCommands::double_click,
                &TKindCommands::TCommands::link_double_click);
}

void TOverviewPage::mi_tv_activateClick() {
    const QModelIndex index = first_selected();
    TTreeDataClass* node = proxy_->node_data(index);
    const int level = TOverviewProxyModel::level(index);
    // Only sources (level 1) and links (level 2) can be switched; folders and deeper nodes are
    // ignored.
    if (!node || level < 1 || level > 2)
        return;
    const TSourceKind& kind = source_kind(node->Fsource);
    // The target state is the opposite of the node's current flag.
    const bool aktiv = !node->Fis_aktiv;
    // Without a routine (MQTT) only the repaint happens; a failed update leaves the node as it was.
    const auto routine = level == 1 ? kind.set_aktiv : kind.set_link_aktiv;
    if (routine) {
        // Sources are addressed through kind.source_id and links through link_row_id; source_id is
        // called without a null check whenever set_aktiv is set.
        const int id = level == 1 ? kind.source_id(*node) : link_row_id(*node);
        // The flag changes only after the routine reports success.
        if (routine(context_.dm(), id, aktiv))
            node->Fis_aktiv = aktiv;
        else
            show_edit_error(context_.dialog_parent());
    }
    // Reached on every path past the level check, including failure or no routine, so the node is
    // always repainted.
    node_changed(node);
}
