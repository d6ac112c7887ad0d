#pragma once

#include <QIcon>
#include <QSortFilterProxyModel>

#include <array>

class TOverviewTreeModel;
class TTreeDataClass;

// What the overview tree shows of its model: each node's text by its level and kind, its image
// (0 active, 1 inactive; none for folders) and the tree's sort order. Sorting is by the key of the
// first node's level and kind, ASCII case-insensitive; equal keys keep their loading order, and a
// node added later takes its place at once.
class TOverviewProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // The image index of a node as an int (no value for folders).
    static constexpr int kImageIndexRole = Qt::UserRole + 1;

    explicit TOverviewProxyModel(TOverviewTreeModel& tree, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The node behind an index of this model; nullptr for an invalid one.
    TTreeDataClass* node_data(const QModelIndex& index) const;
    // 0 for a folder, 1 for a source node, 2 for a link node (of any model's index).
    static int level(const QModelIndex& index);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    TOverviewTreeModel& tree_;
    std::array<QIcon, 2> ImageList1;
};

// A node's text: level 0 its Fbezeichnung; level 1 by its kind; level 2 its Fbezeichnung, behind
// "[FILTER] " for a link with a filter statement of a kind that has one.
QString overview_node_text(const TTreeDataClass& node, int level);
// A node's sort key by the rule of `first` (its level and kind).
QString overview_sort_key(const TTreeDataClass& first, const TTreeDataClass& node, int level);
