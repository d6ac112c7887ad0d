#pragma once
// Some columns of a data-module query as a read-only grid shows them: by column name, in the
// order given, each under its title. The rows are the query's rows, so a row of the grid is the
// row of the query. It follows the query's runs (reset, rows read in batches, rows dropped); the
// query stays the data module's, and several grids may show it.

#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

class TDMQuery;

class TQueryColumnsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using TColumns = QList<QPair<QString, QString>>; // column name -> title ("KDNR" -> "Kundennummer")
    // A cell's background (Qt::BackgroundRole) by row and column; a null value: the view's.
    using TBackground = std::function<QVariant(int row, int column)>;

    TQueryColumnsModel(TDMQuery& query, TColumns columns, QObject* parent);

    void set_background(TBackground background) { background_ = std::move(background); }

    // The value of a query column in a row, also of a column the grid does not show; a null value
    // for a row or column that does not exist.
    QVariant value(int row, const QString& column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The query's value for the display, edit and tool-tip roles.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The query's column of a name; -1 when there is none.
    int query_column(const QString& column) const;

    TDMQuery& query_;
    TColumns columns_;
    TBackground background_;
};
