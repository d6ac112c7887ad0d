/*
 * Converts action-list link records to and from api_actionlist rows. Every write goes through
 * kActionlistLinkTable's generic table operations, with ACTIONLISTID as the parent column.
 */
#include "admin/db/unit_db_action.h"

#include "admin/db/table_access.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

// With ACTIONLISTID as parent column, delete_with_parent removes every link of one action list.
const TDbTable kActionlistLinkTable{QStringLiteral("api_actionlist"), QStringLiteral("ACTIONLISTID")};

TActionlistLinkData read_actionlist_link(const QSqlRecord& row) {
    return {.id = row.value(QStringLiteral("ID")).toInt(),
            .actionlistid = row.value(kActionlistLinkTable.parent_column).toInt(),
            .alarmfrom = row.value(QStringLiteral("ALARMFROM")).toString(),
            .alarmfromid = row.value(QStringLiteral("ALARMFROMID")).toInt(),
            .aktiv = db_bool(row.value(QStringLiteral("AKTIV")))};
}

int insert_db_actionlist_api(TDM1& dm, const TActionlistLinkData& data) {
    // No ID is passed: the new row's ID is what insert returns.
    return kActionlistLinkTable.insert(dm, {{kActionlistLinkTable.parent_column, data.actionlistid},
                                            {QStringLiteral("ALARMFROM"), data.alarmfrom},
                                            {QStringLiteral("ALARMFROMID"), data.alarmfromid},
                                            {QStringLiteral("AKTIV"), data.aktiv}});
}

bool update_db_actionlist_api(TDM1& dm, const TActionlistLinkData& data, int id) {
    // Only ACTIONLISTID and AKTIV are written, so a link can never be moved to another source. The
    // optional result of update becomes true or false.
    return kActionlistLinkTable
        .update(
            dm, id,
            {{kActionlistLinkTable.parent_column, data.actionlistid}, {QStringLiteral("AKTIV"), data.aktiv}})
        .has_value();
}

bool update_db_actionlist_api_aktiv(TDM1& dm, int id, bool aktiv) {
    return kActionlistLinkTable.update_aktiv(dm, id, aktiv);
}

bool delete_db_actionlist_api(TDM1& dm, int id) {
    return kActionlistLinkTable.delete_id(dm, id);
}

bool delete_db_actionlist_api_with_actionlistid(TDM1& dm, int actionlistid) {
    return kActionlistLinkTable.delete_with_parent(dm, actionlistid);
}
