#pragma once

#include "admin/ui/base/overview_tree.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QModelIndex;
class QTreeView;
class TOverviewTreeModel;

// The page "Übersicht": the overview tree VT_uebersicht with its search field. It owns the tree's
// nodes and is the program's TOverviewTree; nodes_einlesen (re)builds the tree from the database
// through the loader that the shell sets.
class TOverviewPage : public QWidget, public TOverviewTree {
    Q_OBJECT
public:
    explicit TOverviewPage(QWidget* parent);
    ~TOverviewPage() override;

    using TLoader = std::function<void(TOverviewTreeModel& tree)>;
    void set_loader(TLoader loader) { loader_ = std::move(loader); }
    // Clears the tree and loads it anew.
    void nodes_einlesen();

    TTreeDataClass* selected_node() override;
    TTreeDataClass* add_child(TTreeDataClass* parent, std::unique_ptr<TTreeDataClass> data) override;
    void node_changed(TTreeDataClass* node) override;
    void remove_node(TTreeDataClass* node) override;
    void queue_rebuild() override;

    TOverviewTreeModel& model() { return *model_; }

    QTreeView* VT_uebersicht = nullptr;
    QLineEdit* edt_search = nullptr;

private:
    QModelIndex index_of(const TTreeDataClass* node) const;

    TOverviewTreeModel* model_ = nullptr;
    TLoader loader_;
    bool rebuild_queued_ = false;
};
