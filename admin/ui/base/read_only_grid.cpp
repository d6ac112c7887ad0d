/*
 * Configures table views as read-only grids that select whole rows one at a time, selects a row by
 * index and finds a row by a predicate.
 */
#include "admin/ui/base/read_only_grid.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

void set_read_only_grid(QTableView& grid) {
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.verticalHeader()->hide();
    grid.horizontalHeader()->setStretchLastSection(true);
}

QTableView* new_read_only_grid(QWidget* parent, const char* name, QAbstractItemModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setModel(model);
    set_read_only_grid(*grid);
    return grid;
}

void select_grid_row(QTableView& grid, int row) {
    if (row < 0) {
        grid.setCurrentIndex({});
        return;
    }
    // Column 0 anchors the index; ClearAndSelect with Rows drops any earlier selection and marks
    // the whole row.
    grid.selectionModel()->setCurrentIndex(grid.model()->index(row, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int walk_rows(int count, const std::function<bool(int row)>& matches) {
    for (int row = 0; row < count; ++row)
        if (matches(row))
            return row;
    // With no match the last row is returned: count 3 gives 2, and count 0 gives -1.
    return count - 1;
}
