#pragma once

#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"

#include <QModelIndexList>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QAbstractItemModel;
class QPoint;
class QTreeView;
class TAdminContext;
class TOverviewProxyModel;
class TOverviewTreeModel;
struct TSourceKind;

// The page "Übersicht": the overview tree VT_uebersicht with its search field and its context menu.
// It owns the tree's nodes and is the program's TOverviewTree. nodes_einlesen rebuilds the tree
// from the database (folders by the kind table and the settings); the menu's commands and the
// double-click go through the editors' TKindCommands by the first selected node's level and kind.
class TOverviewPage : public QWidget, public TOverviewTree {
    Q_OBJECT
public:
    TOverviewPage(TAdminContext& context, const TKindCommands& commands, QWidget* parent);
    ~TOverviewPage() override;

    // Clears the tree and loads every folder anew; each folder is expanded.
    void nodes_einlesen();
    // Shows only the nodes that match the search term (trimmed, A to Z lowered): each match, its
    // parent and its direct children; folders always stay visible. An empty term shows every node.
    void filter_nodes(const QString& text);

    // TOverviewTree
    TTreeDataClass* selected_node() override;
    TTreeDataClass* add_child(TTreeDataClass* parent, std::unique_ptr<TTreeDataClass> data) override;
    void node_changed(TTreeDataClass* node) override;
    void remove_node(TTreeDataClass* node) override;
    void queue_rebuild() override;

    // Selects node alone and makes it the current node (nullptr: clears the selection).
    void select_node(const TTreeDataClass* node);
    TOverviewTreeModel& model() { return *model_; }
    // The model the view shows (texts, images, order).
    TOverviewProxyModel& view_model() { return *proxy_; }

    QWidget* pnl_uebersicht = nullptr;
    QLineEdit* edt_search = nullptr;
    QLabel* img_ubersicht_filtered = nullptr;
    QTreeView* VT_uebersicht = nullptr;

    QMenu* popup_uebersicht = nullptr;
    QAction* mi_tv_new = nullptr;
    QAction* mi_tv_edit = nullptr;
    QAction* mi_tv_delete = nullptr;
    QAction* mi_tv_activate = nullptr;
    QAction* mi_tv_deactivate = nullptr;
    QAction* mi_tv_iow_trenner = nullptr;
    QAction* mi_tv_iow_new = nullptr;
    QAction* mi_tv_actionlist_trenner = nullptr;
    QAction* mi_tv_actionlist_new = nullptr;

public slots:
    // The rebuild message: runs nodes_einlesen. Connect a signal to it queued (queue_rebuild does),
    // so the rebuild runs after the handler that asked for it has returned.
    void on_nodes_einlesen_message();
    void edt_searchChange();
    // Enables and shows the menu's items for the first selected node (on every opening).
    void popup_uebersichtPopup();
    void mi_tv_newClick();
    void mi_tv_editClick();
    void mi_tv_deleteClick();
    // "aktivieren" and "deaktivieren": switches the node's AKTIV through its kind's routine.
    void mi_tv_activateClick();
    void mi_tv_iow_newClick();
    void mi_tv_actionlist_newClick();
    void VT_uebersichtNodeDblClick();

private:
    void build_menu();
    void show_menu(const QPoint& pos);
    // Every index of the model in tree order (a node before its children).
    static QModelIndexList nodes_in_order(const QAbstractItemModel& model);
    // The first selected node in tree order (an index of the view's model), or an invalid index.
    QModelIndex first_selected() const;
    // The view's index of a node, or an invalid index.
    QModelIndex index_of(const TTreeDataClass* node) const;
    // Whether the settings show the kind's folder.
    bool folder_shown(const TSourceKind& kind) const;
    // Runs the action that the first selected node's level names (folder, source node, link node;
    // null: none) from the commands of its kind.
    using TCommand = TKindCommands::TAction TKindCommands::TCommands::*;
    void run_command(TCommand on_folder, TCommand on_source, TCommand on_link);

    TAdminContext& context_;
    const TKindCommands& commands_;
    TOverviewTreeModel* model_ = nullptr;
    TOverviewProxyModel* proxy_ = nullptr;
    bool rebuild_queued_ = false;
};
