/*
 * Re-emits the tree base's node-freeing hook as the node_freed signal.
 */
#include "admin/db/overview_tree_model.h"

TOverviewTreeModel::TOverviewTreeModel(QObject* parent) : TDataTreeModel(parent) {}

TOverviewTreeModel::~TOverviewTreeModel() {
    // Cleared in this destructor, where a virtual call still reaches the node_freeing override
    // below.
    clear();
}

void TOverviewTreeModel::node_freeing(TTreeDataClass* data) {
    emit node_freed(data);
}
