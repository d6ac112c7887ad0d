#pragma once
// The read-only grids of the pages and dialogs: whole rows selected, one at a time, nothing
// edited in place, no row numbers, the last column stretched to the grid's width.

#include <functional>

class QAbstractItemModel;
class QTableView;
class QWidget;

// Gives grid that behaviour.
void set_read_only_grid(QTableView& grid);
// A new such grid named name, showing model.
QTableView* new_read_only_grid(QWidget* parent, const char* name, QAbstractItemModel* model);
// Makes row the grid's current and selected row; -1: no current row.
void select_grid_row(QTableView& grid, int row);
// Where a walk through rows 0 .. count - 1 stops: the first row for which matches holds, else the
// last row (-1 without rows).
int walk_rows(int count, const std::function<bool(int row)>& matches);
