/*
 * Shows a query through a TQueryColumnsModel in a read-only table and follows its current record
 * by ID. Each move of the current row stores that row's ID and emits the row. Each time the query
 * opens, restore_current looks that ID up in the new rows and sets the current row from it. The
 * background of each cell comes from its row's AKTIV value.
 */
#include "admin/ui/texts/db_grid.h"

#include "admin/db/dm_query.h"
#include "admin/ui/base/read_only_grid.h"
#include "common/schema/db_values.h"

#include <QBrush>
#include <QItemSelectionModel>

namespace {

const QString kId = QStringLiteral("ID");

} // namespace

TDbGrid::TDbGrid(TDMQuery& query, TQueryColumnsModel::TColumns columns, TInactivePaint paint,
                 const char* name, QWidget* parent)
    : QTableView(parent), model_(new TQueryColumnsModel(query, std::move(columns), this)) {
    setObjectName(QLatin1String(name));
    // Example: with FirstColumn, a row whose AKTIV is false has a yellow column 0 and a white
    // column 2; with WholeRow every cell of it is yellow.
    model_->set_background([this, paint](int row, int column) {
        const bool painted = paint == TInactivePaint::WholeRow || column == 0;
        const bool inactive = !db_bool(model_->value(row, QStringLiteral("AKTIV")));
        return QVariant(QBrush(painted && inactive ? Qt::yellow : Qt::white));
    });
    setModel(model_);
    set_read_only_grid(*this);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Connected after setModel, because setModel installs a new selection model; a connection made
    // earlier would watch the old one.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The record to come back to when the query runs again.
                if (current.isValid())
                    kept_id_ = model_->value(current.row(), kId).toInt();
                emit current_row_changed(current.isValid() ? current.row() : -1);
            });
    connect(&query, &TDMQuery::opened, this, &TDbGrid::restore_current);
}

int TDbGrid::current_row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

QVariant TDbGrid::current_value(const QString& field) const {
    return model_->value(current_row(), field);
}

// A null value converts to 0, which gives 0 when there is no current row.
int TDbGrid::current_id() const {
    return current_value(kId).toInt();
}

void TDbGrid::set_current_row(int row) {
    // Any row out of range, -1 included, clears both the current index and the selection.
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
        return;
    }
    setCurrentIndex(model_->index(row, 0));
}

void TDbGrid::restore_current() {
    // Example: with kept_id_ 42 and rows of ID 10 and 42, row 1 is chosen. If 42 is gone, or
    // kept_id_ is 0, row 0 is chosen; with no rows, -1.
    int row = model_->rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < model_->rowCount() && kept_id_ > 0; ++r) {
        if (model_->value(r, kId).toInt() == kept_id_) {
            row = r;
            break;
        }
    }
    // The rows were reset, so the grid has no current record and the move is always reported.
    set_current_row(row);
}
