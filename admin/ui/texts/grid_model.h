#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QString>

// One column of a grid: the query's field and the column's title.
struct TGridColumn {
    QString field;
    QString title;
};

// Where a grid of the page "Texte" paints an inactive record (AKTIV false) yellow; every other
// cell is white.
enum class TInactivePaint { FirstColumn, WholeRow };

// A query of the data module as one grid shows it: the named fields in the given order under their
// titles, read-only, with inactive records painted yellow (Qt::BackgroundRole). Rows are the
// query's rows; a query that runs again or closes resets the grid.
class TGridModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    TGridModel(QList<TGridColumn> columns, TInactivePaint paint, QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;
    QVariant data(const QModelIndex& item, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& item) const override;

    // The value of a query field in a row; a null value for a row or field that does not exist.
    QVariant value(int row, const QString& field) const;

private:
    // The query's column of a field by its header; -1 when there is none.
    int source_column(const QString& field) const;
    bool inactive(int row) const;

    QList<TGridColumn> columns_;
    TInactivePaint paint_;
};
