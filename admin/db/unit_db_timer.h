#pragma once

#include <QString>

class QModelIndex;
class TDM1;
class TOverviewTreeModel;

// Timer keywords (timer): no links of their own and no delete. Writes log a failure's message and
// give their failure result; the loader raises TDatabaseError.

int insert_db_timer(TDM1& dm, const QString& identifier, const QString& bezeichnung, int timerinterval,
                    bool aktiv);
void update_db_timer(TDM1& dm, int id, const QString& identifier, const QString& bezeichnung, bool aktiv,
                     int timerinterval);
void update_db_timer_aktiv(TDM1& dm, int id, bool aktiv);

// Timer rows show only their output links (with [iow] show), found by the word "timer".
void load_db_timer_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
