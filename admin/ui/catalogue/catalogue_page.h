#pragma once

#include "admin/db/unit_db_suchen_ersetzen.h"

#include <QWidget>

class QAction;
class QMenu;
class QModelIndex;
class QPushButton;
class QTreeView;
class TAdminContext;
class TCatalogueProxyModel;

// The page "Suchen / Ersetzen": the search-and-replace catalogue as a tree of categories with
// their rules, the button for a new category and the tree's popup menu with the handlers of its
// items. The tree is read anew from the tables after every change.
class TCataloguePage : public QWidget {
    Q_OBJECT
public:
    TCataloguePage(TAdminContext& context, QWidget* parent);
    ~TCataloguePage() override;

    // Clears the tree and loads every category with its rules, all expanded. A failing read
    // raises TDatabaseError; the nodes read until then stay.
    void suchen_ersetzen_nodes_einlesen();

    void btn_vst_se_new_masterClick();
    void popup_vst_suchen_ersetzenPopup();
    void mi_vst_suchen_ersetzen_editClick();
    void mi_vst_suchen_ersetzen_deleteClick();
    void mi_vst_suchen_ersetzen_detail_newClick();
    void mi_vst_suchen_ersetzen_detail_editClick();
    void mi_vst_suchen_ersetzen_detail_deleteClick();
    void vst_suchen_ersetzenDblClick();

    TSuchenErsetzenTreeModel& model() { return *model_; }
    TCatalogueProxyModel& view_model() { return *proxy_; }

    QTreeView* vst_suchen_ersetzen = nullptr;
    QPushButton* btn_vst_se_new_master = nullptr;
    QMenu* popup_vst_suchen_ersetzen = nullptr;
    QAction* mi_vst_suchen_ersetzen_new = nullptr;
    QAction* mi_vst_suchen_ersetzen_edit = nullptr;
    QAction* mi_vst_suchen_ersetzen_delete = nullptr;
    QAction* mi_vst_suchen_ersetzen_detail_new = nullptr;
    QAction* mi_vst_suchen_ersetzen_detail_edit = nullptr;
    QAction* mi_vst_suchen_ersetzen_detail_delete = nullptr;

private:
    // The first selected node and whether it is a category (level 0); nullptr without one.
    TTreeDataSEClass* selected(bool* category = nullptr) const;
    // Reads the tree anew after a change; a failing read is logged.
    void rebuild();
    void show_not_saved();

    TAdminContext& context_;
    TSuchenErsetzenTreeModel* model_ = nullptr;
    TCatalogueProxyModel* proxy_ = nullptr;
};
