#pragma once

#include "admin/db/tree_data.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

// The overview tree's nodes: one column, the node's Fbezeichnung as its text. Each node owns its
// one TTreeDataClass object; removing a node (with its subtree) or clearing the tree frees them.
class TOverviewTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TOverviewTreeModel(QObject* parent = nullptr);
    ~TOverviewTreeModel() override;

    // Appends one node with `data` as the last child of `parent` (invalid: a root node) and gives
    // its index. The tree owns the object from then on.
    QModelIndex AddVSTStructure(const QModelIndex& parent, std::unique_ptr<TTreeDataClass> data);
    // The object of a node; nullptr for an invalid index.
    TTreeDataClass* node_data(const QModelIndex& index) const;
    // Removes every node.
    void clear();

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Removes the nodes and their subtrees, freeing their objects.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

signals:
    // A node's object is about to be freed (once per node, children before their parent).
    void node_freed(TTreeDataClass* data);

private:
    struct Node {
        Node* parent = nullptr;
        std::unique_ptr<TTreeDataClass> data;
        std::vector<std::unique_ptr<Node>> children;
    };

    Node* node(const QModelIndex& index) const;
    int row_of(const Node* child) const;
    void announce_freed(Node& subtree);

    Node root_;
};
