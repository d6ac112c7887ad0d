#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QString>

class TDMQuery;

// Some columns of a data-module query, by name and in the order given, with their captions: what
// a read-only grid of the page shows. It follows the query's (re)runs.
class TQueryColumns : public QAbstractTableModel {
    Q_OBJECT
public:
    using TColumn = QPair<QString, QString>; // column name, caption
    TQueryColumns(TDMQuery& query, QList<TColumn> columns, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TDMQuery& query_;
    QList<TColumn> columns_;
};
