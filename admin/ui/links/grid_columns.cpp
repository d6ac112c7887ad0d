/*
 * A proxy that shows only those columns of the source query that are named in columns_, matched
 * case-insensitively, and gives them the captions paired with those names.
 */
#include "admin/ui/links/grid_columns.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

TGridColumns::TGridColumns(TColumns columns, QObject* parent)
    : QSortFilterProxyModel(parent), columns_(std::move(columns)) {}

QString TGridColumns::column_name(int source_column) const {
    const auto* query = qobject_cast<const QSqlQueryModel*>(sourceModel());
    // A source that is not a QSqlQueryModel yields empty names, so a column then shows only if an
    // entry has an empty name.
    return query ? query->record().fieldName(source_column) : QString();
}

bool TGridColumns::filterAcceptsColumn(int source_column, const QModelIndex&) const {
    const QString name = column_name(source_column);
    for (const auto& column : columns_)
        if (column.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QVariant TGridColumns::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && sourceModel()) {
        // The section-th column shown (a grid without rows has no index to map).
        int shown = -1;
        for (int column = 0; column < sourceModel()->columnCount(); ++column) {
            // ++shown runs only for accepted columns, so it counts shown ones: with source columns
            // ID, KDNR, NAME and KDNR, NAME listed, section 1 maps to NAME.
            if (!filterAcceptsColumn(column, QModelIndex()) || ++shown != section)
                continue;
            const QString name = column_name(column);
            for (const auto& entry : columns_)
                if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
                    return entry.second;
        }
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}
