#include "admin/db/unit_db_timer.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"

#include <QSqlRecord>

namespace {

const TDbTable kTimer{QStringLiteral("timer")};

TDbColumns timer_columns(const QString& identifier, const QString& bezeichnung, int timerinterval,
                         bool aktiv) {
    return {{QStringLiteral("BEZEICHNUNG"), bezeichnung},
            {QStringLiteral("IDENTIFIER"), identifier},
            {QStringLiteral("TIMERINTERVAL"), timerinterval},
            {QStringLiteral("AKTIV"), aktiv}};
}

} // namespace

int insert_db_timer(TDM1& dm, const QString& identifier, const QString& bezeichnung, int timerinterval,
                    bool aktiv) {
    return kTimer.insert(dm, timer_columns(identifier, bezeichnung, timerinterval, aktiv));
}

void update_db_timer(TDM1& dm, int id, const QString& identifier, const QString& bezeichnung, bool aktiv,
                     int timerinterval) {
    kTimer.update(dm, id, timer_columns(identifier, bezeichnung, timerinterval, aktiv));
}

void update_db_timer_aktiv(TDM1& dm, int id, bool aktiv) {
    kTimer.update_aktiv(dm, id, aktiv);
}

void load_db_timer_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes spec;
    spec.query = &TDM1::qry_timer;
    spec.kind = dsTIMER;
    spec.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        data.Ftimerid = row.value(QStringLiteral("ID")).toInt();
        data.Fidentifier = tree_short_string(row.value(QStringLiteral("IDENTIFIER")));
        data.Ftimerinterval = row.value(QStringLiteral("TIMERINTERVAL")).toInt();
    };
    spec.actionlist_links = false;
    load_source_nodes(dm, tree, folder, iow_show, spec);
}
