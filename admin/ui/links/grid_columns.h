#pragma once

#include <QList>
#include <QPair>
#include <QSortFilterProxyModel>
#include <QString>

// A grid's view of a query: only the named columns, in the query's order, each under its title.
// The rows are the query's rows, unsorted, so a row of the view is the row of the query.
class TGridColumns : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // Column name -> title ("KDNR" -> "Kundennummer").
    using TColumns = QList<QPair<QString, QString>>;

    TGridColumns(TColumns columns, QObject* parent);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsColumn(int source_column, const QModelIndex& source_parent) const override;

private:
    QString column_name(int source_column) const;

    TColumns columns_;
};
