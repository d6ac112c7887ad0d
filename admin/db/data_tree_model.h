#pragma once

#include <QAbstractItemModel>

#include <algorithm>
#include <memory>
#include <vector>

// A tree of nodes, one column, each node's text its data's Fbezeichnung. Each node owns its one
// data object; removing a node (with its subtree) or clearing the tree frees them, and
// node_freeing() is told of each object first (children before their parent). The overview tree
// and the search-and-replace tree are two of them.
template <class TData> class TDataTreeModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    // Appends one node with `data` as the last child of `parent` (invalid: a root node) and gives
    // its index. The tree owns the object from then on.
    QModelIndex AddVSTStructure(const QModelIndex& parent, std::unique_ptr<TData> data) {
        Node* owner = node(parent);
        const int row = int(owner->children.size());
        auto child = std::make_unique<Node>();
        child->parent = owner;
        child->data = data ? std::move(data) : std::make_unique<TData>();
        beginInsertRows(parent, row, row);
        owner->children.push_back(std::move(child));
        endInsertRows();
        return index(row, 0, parent);
    }

    // The object of a node; nullptr for an invalid index.
    TData* node_data(const QModelIndex& index) const {
        if (!index.isValid() || index.model() != this)
            return nullptr;
        return node(index)->data.get();
    }

    // Removes every node.
    void clear() {
        if (root_.children.empty())
            return;
        beginResetModel();
        for (auto& child : root_.children)
            announce_freed(*child);
        root_.children.clear();
        endResetModel();
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override {
        const Node* owner = node(parent);
        if (column != 0 || row < 0 || row >= int(owner->children.size()))
            return QModelIndex();
        return createIndex(row, column, owner->children[size_t(row)].get());
    }

    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid())
            return QModelIndex();
        Node* owner = node(child)->parent;
        if (owner == &root_)
            return QModelIndex();
        return createIndex(row_of(owner), 0, owner);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        if (parent.isValid() && parent.column() != 0)
            return 0;
        return int(node(parent)->children.size());
    }

    int columnCount(const QModelIndex& = QModelIndex()) const override { return 1; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        const TData* data = node_data(index);
        if (!data || role != Qt::DisplayRole)
            return QVariant();
        return data->Fbezeichnung;
    }

    // Removes the nodes and their subtrees, freeing their objects.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override {
        Node* owner = node(parent);
        if (row < 0 || count < 1 || row + count > int(owner->children.size()))
            return false;
        beginRemoveRows(parent, row, row + count - 1);
        const auto first = owner->children.begin() + row;
        for (auto it = first; it != first + count; ++it)
            announce_freed(**it);
        owner->children.erase(first, first + count);
        endRemoveRows();
        return true;
    }

protected:
    // A node's object is about to be freed. A subclass that overrides this calls clear() in its own
    // destructor.
    virtual void node_freeing(TData*) {}

private:
    struct Node {
        Node* parent = nullptr;
        std::unique_ptr<TData> data;
        std::vector<std::unique_ptr<Node>> children;
    };

    Node* node(const QModelIndex& index) const {
        if (!index.isValid())
            return const_cast<Node*>(&root_);
        return static_cast<Node*>(index.internalPointer());
    }

    int row_of(const Node* child) const {
        const auto& siblings = child->parent->children;
        const auto it = std::find_if(siblings.begin(), siblings.end(),
                                     [child](const std::unique_ptr<Node>& n) { return n.get() == child; });
        return int(it - siblings.begin());
    }

    void announce_freed(Node& subtree) {
        for (auto& child : subtree.children)
            announce_freed(*child);
        node_freeing(subtree.data.get());
    }

    Node root_;
};
