#include "admin/db/unit_db_action.h"

#include "admin/db/table_access.h"

namespace {

const TDbTable kLinks{QStringLiteral("api_actionlist"), QStringLiteral("ACTIONLISTID")};

} // namespace

int insert_db_actionlist_api(TDM1& dm, int actionlistid, const QString& alarmfrom, int alarmfromid,
                             bool aktiv) {
    return kLinks.insert(dm, {{kLinks.parent_column, actionlistid},
                              {QStringLiteral("ALARMFROM"), alarmfrom},
                              {QStringLiteral("ALARMFROMID"), alarmfromid},
                              {QStringLiteral("AKTIV"), aktiv}});
}

void update_db_actionlist_api(TDM1& dm, int actionlistid, int id, bool aktiv) {
    kLinks.update(dm, id, {{kLinks.parent_column, actionlistid}, {QStringLiteral("AKTIV"), aktiv}});
}

void update_db_actionlist_api_aktiv(TDM1& dm, int id, bool aktiv) {
    kLinks.update_aktiv(dm, id, aktiv);
}

void delete_db_actionlist_api(TDM1& dm, int id) {
    kLinks.delete_id(dm, id);
}

void delete_db_actionlist_api_with_actionlistid(TDM1& dm, int actionlistid) {
    kLinks.delete_with_parent(dm, actionlistid);
}
