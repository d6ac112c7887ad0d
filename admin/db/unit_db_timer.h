#pragma once

#include "admin/db/timer_data.h"

#include <QString>

class QModelIndex;
class QSqlRecord;
class TDM1;
struct TDbTable;
class TOverviewTreeModel;

// Timer keywords (timer): no links of their own and no delete. Writes log a failure's message and
// give their failure result; the loader raises TDatabaseError.

extern const TDbTable kTimerTable; // timer

// A timer row as the table holds it.
TTimerData read_timer(const QSqlRecord& row);

int insert_db_timer(TDM1& dm, const TTimerData& data);
// Writes the row data.id.
bool update_db_timer(TDM1& dm, const TTimerData& data);
bool update_db_timer_aktiv(TDM1& dm, int id, bool aktiv);

// Timer rows show only their output links (with [iow] show), found by the word "timer".
void load_db_timer_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
