/*
 * Exposes chosen columns of a TDMQuery as a flat table: rows and values come from the query, while
 * the column list and captions come from columns_. The constructor forwards the query's reset and
 * insert signals, so views attached here follow each rerun and each batch of rows as it arrives.
 */
#include "admin/ui/keys/query_columns.h"

#include "admin/db/dm_query.h"

TQueryColumns::TQueryColumns(TDMQuery& query, QList<TColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), query_(query), columns_(std::move(columns)) {
    connect(&query_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&query_, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    // The query reads its rows in batches after its reset.
    connect(&query_, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(&query_, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
}

int TQueryColumns::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : query_.rowCount();
}

int TQueryColumns::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TQueryColumns::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    // Display and tooltip both show the query's value in the named column; with columns
    // {{"KDNR","Kundennummer"}}, for example, column 0 of each row shows that row's KDNR.
    return query_.value(index.row(), columns_.at(index.column()).first);
}

QVariant TQueryColumns::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_.at(section).second;
    return QAbstractTableModel::headerData(section, orientation, role);
}
