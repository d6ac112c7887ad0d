#pragma once
// A read-only grid of the page "Texte" on a query of the data module: whole rows selected, one at
// a time; the selected row is the grid's current record. When the query runs again the grid
// stays on the record with the same ID, else it goes to the first row, as a dataset does.

#include "admin/db/query_columns_model.h"

#include <QTableView>

class TDMQuery;

// Where a grid of the page "Texte" paints an inactive record (AKTIV false) yellow; every other
// cell is white.
enum class TInactivePaint { FirstColumn, WholeRow };

class TDbGrid : public QTableView {
    Q_OBJECT
public:
    TDbGrid(TDMQuery& query, TQueryColumnsModel::TColumns columns, TInactivePaint paint, const char* name,
            QWidget* parent);

    // The current row, -1 when there is none.
    int current_row() const;
    // A field of the current record; a null value when there is none.
    QVariant current_value(const QString& field) const;
    // The current record's ID, 0 when there is none.
    int current_id() const;
    // Makes row the current record (a row that does not exist: none).
    void set_current_row(int row);

signals:
    // The current record moved to row (-1: none).
    void current_row_changed(int row);

private:
    void restore_current();

    TQueryColumnsModel* model_ = nullptr;
    int kept_id_ = 0;
};
