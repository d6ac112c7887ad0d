#pragma once

#include "admin/db/data_tree_model.h"
#include "admin/db/tree_data.h"

// The overview tree's nodes: one column, the node's Fbezeichnung as its text. Each node owns its
// one TTreeDataClass object; removing a node (with its subtree) or clearing the tree frees them.
class TOverviewTreeModel : public TDataTreeModel<TTreeDataClass> {
    Q_OBJECT
public:
    explicit TOverviewTreeModel(QObject* parent = nullptr);
    ~TOverviewTreeModel() override;

signals:
    // A node's object is about to be freed (once per node, children before their parent).
    void node_freed(TTreeDataClass* data);

protected:
    void node_freeing(TTreeDataClass* data) override;
};
