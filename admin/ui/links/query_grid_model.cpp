/*
 * Shows a chosen set of a shared QSqlQueryModel's columns as a flat table, in a fixed order and
 * under given titles, with the query's rows mapped one to one. Columns are matched by name at
 * every lookup, in source_column and mapFromSource, so the mapping follows whatever column order
 * the query has after a reload. The constructor forwards the query's reset, insert and remove
 * signals so attached views stay in step.
 */
#include "admin/ui/links/query_grid_model.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

TQueryGridModel::TQueryGridModel(QSqlQueryModel& query, TColumns columns, QObject* parent)
    : QAbstractProxyModel(parent), query_(query), columns_(std::move(columns)) {
    setSourceModel(&query);
    // A query that runs again (a detail reload) changes its columns and rows together.
    connect(&query, &QAbstractItemModel::modelAboutToBeReset, this, &TQueryGridModel::beginResetModel);
    connect(&query, &QAbstractItemModel::modelReset, this, &TQueryGridModel::endResetModel);
    // Rows map one to one, so the query's row range is passed on unchanged; the source parent is
    // dropped because this model is flat.
    connect(&query, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(&query, &QAbstractItemModel::rowsInserted, this, &TQueryGridModel::endInsertRows);
    connect(&query, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(&query, &QAbstractItemModel::rowsRemoved, this, &TQueryGridModel::endRemoveRows);
}

// Gives -1 for a column outside columns_ or for a name the current query record lacks; a grid
// column naming a field the query did not select then has no source column.
int TQueryGridModel::source_column(int column) const {
    if (column < 0 || column >= columns_.size())
        return -1;
    return query_.record().indexOf(columns_[column].first);
}

QModelIndex TQueryGridModel::index(int row, int column, const QModelIndex& parent) const {
    // The row bound is the query's current row count, so indexes follow the query's size after a
    // reload.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

// Flat table: no index has a parent.
QModelIndex TQueryGridModel::parent(const QModelIndex&) const {
    return {};
}

int TQueryGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : query_.rowCount();
}

int TQueryGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TQueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display titles come from columns_; every other orientation, role or section
    // goes to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_[section].second;
    return QAbstractProxyModel::headerData(section, orientation, role);
}

QModelIndex TQueryGridModel::mapToSource(const QModelIndex& proxy) const {
    if (!proxy.isValid())
        return {};
    const int column = source_column(proxy.column());
    // A grid column whose name the query lacks maps to an invalid index, so its cells show no
    // data.
    return column < 0 ? QModelIndex() : query_.index(proxy.row(), column);
}

QModelIndex TQueryGridModel::mapFromSource(const QModelIndex& source) const {
    if (!source.isValid())
        return {};
    const QString name = query_.record().fieldName(source.column());
    // Linear scan that ignores case; the first grid column with that name wins, so a name listed
    // twice maps back only to its first position.
    for (int column = 0; column < columns_.size(); ++column)
        if (columns_[column].first.compare(name, Qt::CaseInsensitive) == 0)
            return index(source.row(), column);
    // A query column the grid does not show has no place in the view.
    return {};
}
