/*
 * Supplies the overview tree's view with texts, lamp images and sort order on top of
 * TOverviewTreeModel. data takes the node behind a proxy index, counts its parents for its level,
 * and picks the text through overview_node_text and the image from two drawn lamps. lessThan
 * compares the keys both nodes get under the left node's level and kind, ASCII case-insensitive,
 * and with dynamic sorting the proxy reorders after each change in the source model.
 */
#include "admin/ui/overview/overview_proxy_model.h"

#include "admin/db/overview_tree_model.h"
#include "admin/db/source_kinds.h"
#include "admin/ui/overview/ascii_text.h"

#include <QPainter>
#include <QPixmap>

namespace {

// A round lamp of 16 pixels: image 0 (active) green, image 1 (inactive) grey.
QIcon lamp(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return QIcon(pixmap);
}

} // namespace

QString overview_node_text(const TTreeDataClass& node, int level) {
    const TSourceKind& kind = source_kind(node.Fsource);
    // Only source nodes use the kind's own text. A level-2 link gets the prefix only when its kind
    // has a filter, the node carries a TZuordnungData record and that filter is not empty.
    if (level == 1 && kind.node_text)
        return kind.node_text(node);
    const TZuordnungData* link = node.record_if<TZuordnungData>();
    if (level == 2 && kind.filter && link && !link->filter.isEmpty())
        return QStringLiteral("[FILTER] ") + node.Fbezeichnung;
    return node.Fbezeichnung;
}

QString overview_sort_key(const TTreeDataClass& first, const TTreeDataClass& node, int level) {
    if (level != 1)
        return node.Fbezeichnung;
    const TSourceKind& kind = source_kind(first.Fsource);
    // Both sides take first's rule, so the two keys compare like for like. A kind without sort_key
    // gives empty keys, which compare equal.
    return kind.sort_key ? kind.sort_key(first, node) : QString();
}

TOverviewProxyModel::TOverviewProxyModel(TOverviewTreeModel& tree, QObject* parent)
    : QSortFilterProxyModel(parent),
      tree_(tree), ImageList1{lamp(QColor(0x2e, 0xa0, 0x43)), lamp(QColor(0xa0, 0xa0, 0xa0))} {
    setSourceModel(&tree);
    setDynamicSortFilter(true);
    // Sorting column 0 once, with dynamic sorting on, keeps the order as nodes are added or
    // changed.
    sort(0, Qt::AscendingOrder);
}

TTreeDataClass* TOverviewProxyModel::node_data(const QModelIndex& index) const {
    return tree_.node_data(mapToSource(index));
}

int TOverviewProxyModel::level(const QModelIndex& index) {
    // Counts parents only, so it works for source and proxy indexes alike: a folder has 0, its
    // child 1, a grandchild 2.
    int depth = 0;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        ++depth;
    return depth;
}

QVariant TOverviewProxyModel::data(const QModelIndex& index, int role) const {
    const TTreeDataClass* node = node_data(index);
    if (!node)
        return {};
    const int depth = level(index);
    switch (role) {
    case Qt::DisplayRole:
        return overview_node_text(*node, depth);
    case Qt::DecorationRole:
    case kImageIndexRole:
        // Folders carry no image, in either role.
        if (depth == 0)
            return {};
        if (role == kImageIndexRole)
            return node->Fis_aktiv ? 0 : 1;
        return ImageList1[node->Fis_aktiv ? 0 : 1];
    default:
        return {};
    }
}

bool TOverviewProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const TTreeDataClass* first = tree_.node_data(left);
    const TTreeDataClass* second = tree_.node_data(right);
    // A missing node makes the pair compare as equal.
    if (!first || !second)
        return false;
    const int depth = level(left);
    return ascii_compare_text(overview_sort_key(*first, *first, depth),
                              overview_sort_key(*first, *second, depth)) < 0;
}
