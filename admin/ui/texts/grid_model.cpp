/*
 * Shows chosen fields of a flat query as read-only grid columns. Each grid column is mapped to a
 * source column by comparing its field name, ignoring case, with the source's horizontal header
 * text, and this lookup is repeated on every mapping. Proxy rows and source rows match one to one.
 * Resets, row inserts and removals, layout changes and data changes of the source are passed on
 * under the same row numbers. The background role paints a row yellow when its AKTIV value counts
 * as false.
 */
#include "admin/ui/texts/grid_model.h"

#include "common/schema/db_values.h"

#include <QBrush>

TGridModel::TGridModel(QList<TGridColumn> columns, TInactivePaint paint, QObject* parent)
    : QAbstractProxyModel(parent), columns_(std::move(columns)), paint_(paint) {}

void TGridModel::setSourceModel(QAbstractItemModel* source) {
    // The old source is disconnected first, so a source that has been replaced no longer drives
    // this model.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    beginResetModel();
    QAbstractProxyModel::setSourceModel(source);
    endResetModel();
    if (!source)
        return;
    // A query only resets, appends rows while it reads them, or drops them all.
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &TGridModel::beginResetModel);
    connect(source, &QAbstractItemModel::modelReset, this, &TGridModel::endResetModel);
    // Rows keep their numbers in the proxy, so the source range is forwarded as it is; the source
    // parent is ignored because the grid is flat.
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(source, &QAbstractItemModel::rowsInserted, this, &TGridModel::endInsertRows);
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(source, &QAbstractItemModel::rowsRemoved, this, &TGridModel::endRemoveRows);
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this] { emit layoutAboutToBeChanged(); });
    connect(source, &QAbstractItemModel::layoutChanged, this, [this] { emit layoutChanged(); });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& top_left, const QModelIndex& bottom_right) {
                // A change in any source column refreshes the whole proxy row, because the changed
                // column may map to any shown column or to none. With no columns there is no valid
                // last index, so nothing is emitted.
                if (columnCount() > 0)
                    emit dataChanged(index(top_left.row(), 0), index(bottom_right.row(), columnCount() - 1));
            });
}

QModelIndex TGridModel::index(int row, int column, const QModelIndex& parent) const {
    // hasIndex checks the row and column against rowCount and columnCount, so out-of-range
    // requests give an invalid index.
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex TGridModel::parent(const QModelIndex&) const {
    return QModelIndex();
}

int TGridModel::rowCount(const QModelIndex& parent) const {
    // Flat model: a valid parent has no children, and with no source there are no rows.
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int TGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QModelIndex TGridModel::mapToSource(const QModelIndex& proxy) const {
    if (!proxy.isValid() || !sourceModel())
        return QModelIndex();
    // A field missing from the query gives column -1, so the source index is invalid and data
    // returns a null value.
    return sourceModel()->index(proxy.row(), source_column(columns_.at(proxy.column()).field));
}

QModelIndex TGridModel::mapFromSource(const QModelIndex& source) const {
    if (!source.isValid() || !sourceModel())
        return QModelIndex();
    // Reverse mapping: the first grid column whose field matches the source header wins. A source
    // column that is not shown maps to an invalid index.
    const QString field = sourceModel()->headerData(source.column(), Qt::Horizontal).toString();
    for (int column = 0; column < columns_.size(); ++column)
        if (columns_.at(column).field.compare(field, Qt::CaseInsensitive) == 0)
            return index(source.row(), column);
    return QModelIndex();
}

QVariant TGridModel::data(const QModelIndex& item, int role) const {
    if (!item.isValid())
        return QVariant();
    if (role == Qt::BackgroundRole) {
        // FirstColumn paints only column 0 of an inactive row yellow, while WholeRow paints every
        // cell. Every other cell is white, so the view never chooses the background.
        const bool painted = paint_ == TInactivePaint::WholeRow || item.column() == 0;
        return QBrush(painted && inactive(item.row()) ? Qt::yellow : Qt::white);
    }
    const QModelIndex source = mapToSource(item);
    return source.isValid() ? sourceModel()->data(source, role) : QVariant();
}

QVariant TGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_.at(section).title;
    return QAbstractProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags TGridModel::flags(const QModelIndex& item) const {
    // Flags never include Qt::ItemIsEditable, which keeps the grid read-only.
    return item.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant TGridModel::value(int row, const QString& field) const {
    // Rows are checked against the proxy's row count, which equals the source's.
    if (!sourceModel() || row < 0 || row >= rowCount())
        return QVariant();
    const int column = source_column(field);
    // EditRole returns the raw stored value rather than display text.
    return column < 0 ? QVariant() : sourceModel()->index(row, column).data(Qt::EditRole);
}

// Needs a source model; value and mapToSource check for one before they call this.
int TGridModel::source_column(const QString& field) const {
    const QAbstractItemModel* source = sourceModel();
    for (int column = 0; column < source->columnCount(); ++column)
        if (source->headerData(column, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

bool TGridModel::inactive(int row) const {
    // A row counts as inactive when db_bool gives false for its AKTIV value.
    return !db_bool(value(row, QStringLiteral("AKTIV")));
}
