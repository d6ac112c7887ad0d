/*
 * Reads and writes timer rows and loads them into the overview tree. read_timer turns one row into
 * TTimerData. Insert and update write the same four columns from timer_columns, and update
 * addresses the row by data.id. load_db_timer_nodes reuses read_timer as the fill step of the
 * shared source-node loader.
 */
#include "admin/db/unit_db_timer.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

const TDbTable kTimerTable{QStringLiteral("timer")};

namespace {

TDbColumns timer_columns(const TTimerData& data) {
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("IDENTIFIER"), data.identifier},
            {QStringLiteral("TIMERINTERVAL"), data.timerinterval},
            {QStringLiteral("AKTIV"), data.aktiv}};
}

} // namespace

TTimerData read_timer(const QSqlRecord& row) {
    return {.id = row.value(QStringLiteral("ID")).toInt(),
            .identifier = row.value(QStringLiteral("IDENTIFIER")).toString(),
            .bezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString(),
            .timerinterval = row.value(QStringLiteral("TIMERINTERVAL")).toInt(),
            .aktiv = db_bool(row.value(QStringLiteral("AKTIV")))};
}

int insert_db_timer(TDM1& dm, const TTimerData& data) {
    return kTimerTable.insert(dm, timer_columns(data));
}

bool update_db_timer(TDM1& dm, const TTimerData& data) {
    // Only the presence of a result counts; the number of rows changed is dropped.
    return kTimerTable.update(dm, data.id, timer_columns(data)).has_value();
}

bool update_db_timer_aktiv(TDM1& dm, int id, bool aktiv) {
    return kTimerTable.update_aktiv(dm, id, aktiv);
}

void load_db_timer_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes shape = source_nodes(TInternDataSource::dsTIMER);
    // fill is the only part of the shape set here; the lambda captures nothing and stores the
    // row's TTimerData in Frecord. The rest of the shape comes from source_nodes(dsTIMER).
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) { data.Frecord = read_timer(row); };
    load_source_nodes(dm, tree, folder, iow_show, shape);
}
