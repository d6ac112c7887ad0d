#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QPair>
#include <QString>

class QSqlQueryModel;

// The columns a grid shows of a query, by column name and under their titles, in their order; the
// query's rows as they are. The query stays the data module's: several grids may show it.
class TQueryGridModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    using TColumns = QList<QPair<QString, QString>>; // column name -> title

    TQueryGridModel(QSqlQueryModel& query, TColumns columns, QObject* parent);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;

private:
    int source_column(int column) const;

    QSqlQueryModel& query_;
    TColumns columns_;
};
