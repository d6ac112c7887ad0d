#include "admin/db/overview_tree_model.h"

#include <algorithm>

TOverviewTreeModel::TOverviewTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

TOverviewTreeModel::~TOverviewTreeModel() {
    clear();
}

TOverviewTreeModel::Node* TOverviewTreeModel::node(const QModelIndex& index) const {
    if (!index.isValid())
        return const_cast<Node*>(&root_);
    return static_cast<Node*>(index.internalPointer());
}

int TOverviewTreeModel::row_of(const Node* child) const {
    const auto& siblings = child->parent->children;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [child](const std::unique_ptr<Node>& n) { return n.get() == child; });
    return int(it - siblings.begin());
}

QModelIndex TOverviewTreeModel::AddVSTStructure(const QModelIndex& parent,
                                                std::unique_ptr<TTreeDataClass> data) {
    Node* owner = node(parent);
    const int row = int(owner->children.size());
    auto child = std::make_unique<Node>();
    child->parent = owner;
    child->data = data ? std::move(data) : std::make_unique<TTreeDataClass>();
    beginInsertRows(parent, row, row);
    owner->children.push_back(std::move(child));
    endInsertRows();
    return index(row, 0, parent);
}

TTreeDataClass* TOverviewTreeModel::node_data(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return node(index)->data.get();
}

void TOverviewTreeModel::announce_freed(Node& subtree) {
    for (auto& child : subtree.children)
        announce_freed(*child);
    emit node_freed(subtree.data.get());
}

void TOverviewTreeModel::clear() {
    if (root_.children.empty())
        return;
    beginResetModel();
    for (auto& child : root_.children)
        announce_freed(*child);
    root_.children.clear();
    endResetModel();
}

QModelIndex TOverviewTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* owner = node(parent);
    if (column != 0 || row < 0 || row >= int(owner->children.size()))
        return QModelIndex();
    return createIndex(row, column, owner->children[size_t(row)].get());
}

QModelIndex TOverviewTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return QModelIndex();
    Node* owner = node(child)->parent;
    if (owner == &root_)
        return QModelIndex();
    return createIndex(row_of(owner), 0, owner);
}

int TOverviewTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(node(parent)->children.size());
}

int TOverviewTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant TOverviewTreeModel::data(const QModelIndex& index, int role) const {
    const TTreeDataClass* data = node_data(index);
    if (!data || role != Qt::DisplayRole)
        return QVariant();
    return data->Fbezeichnung;
}

bool TOverviewTreeModel::removeRows(int row, int count, const QModelIndex& parent) {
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
