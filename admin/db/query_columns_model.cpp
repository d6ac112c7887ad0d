/*
 * Maps chosen query columns, by name, onto grid columns, and uses the query's rows as grid rows.
 * Each cell looks its name up in the query's current record at call time, so a rerun that reorders
 * or drops columns still resolves or yields a null value. The constructor relays every reset and
 * every row insert and removal from the query as this model's own, keeping views in step. data()
 * sends the background role to an optional callback and forwards the text roles to the query.
 */
#include "admin/db/query_columns_model.h"

#include "admin/db/dm_query.h"

#include <QSqlRecord>

TQueryColumnsModel::TQueryColumnsModel(TDMQuery& query, TColumns columns, QObject* parent)
    : QAbstractTableModel(parent), query_(query), columns_(std::move(columns)) {
    // A query that runs again (a detail reload) changes its columns and rows together; it reads
    // its rows in batches after the reset.
    connect(&query_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&query_, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    connect(&query_, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(&query_, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(&query_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(&query_, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
}

int TQueryColumnsModel::query_column(const QString& column) const {
    return query_.record().indexOf(column);
}

QVariant TQueryColumnsModel::value(int row, const QString& column) const {
    const int source = query_column(column);
    if (row < 0 || row >= query_.rowCount() || source < 0)
        return QVariant();
    // Through the query's data(): a query may compute a column (a calculated field).
    return query_.data(query_.index(row, source), Qt::EditRole);
}

int TQueryColumnsModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : query_.rowCount();
}

int TQueryColumnsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TQueryColumnsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    if (role == Qt::BackgroundRole)
        return background_ ? background_(index.row(), index.column()) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return QVariant();
    // A name the query lacks gives an empty cell, not an error. For example, with columns {"KDNR",
    // "Kundennummer"} and KDNR at query index 3, grid column 0 reads query column 3.
    const int source = query_column(columns_.at(index.column()).first);
    if (source < 0)
        return QVariant();
    // A tool-tip request asks the query for its display role, so the tool tip shows the same text
    // as the cell.
    return query_.data(query_.index(index.row(), source),
                       role == Qt::EditRole ? Qt::EditRole : Qt::DisplayRole);
}

QVariant TQueryColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_.at(section).second;
    return QAbstractTableModel::headerData(section, orientation, role);
}
