#include "admin/db/unit_db_httptrigger.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"

#include <QSqlRecord>

namespace {

const TDbTable kTrigger{QStringLiteral("httptrigger")};
const TDbTable kLinks{QStringLiteral("api_httptrigger"), QStringLiteral("HTTPTRIGGERID")};

TDbColumns trigger_columns(const THttpTriggerData& data) {
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("PORT"), data.port.left(2)},
            {QStringLiteral("CHECKINTERVAL"), data.check_interval},
            {QStringLiteral("CHECKRETRYWAIT"), data.check_retrywait},
            {QStringLiteral("AKTIV"), data.aktiv}};
}

} // namespace

int insert_db_httptrigger(TDM1& dm, const THttpTriggerData& data) {
    return kTrigger.insert(dm, trigger_columns(data));
}

void update_db_httptrigger(TDM1& dm, const THttpTriggerData& data) {
    kTrigger.update(dm, data.httptriggerid, trigger_columns(data));
}

void delete_db_httptrigger(TDM1& dm, int id) {
    kTrigger.delete_id(dm, id);
}

void update_db_httptrigger_aktiv(TDM1& dm, int id, bool aktiv) {
    kTrigger.update_aktiv(dm, id, aktiv);
}

int insert_db_httptrigger_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                              const QString& nachricht, int httptriggerid) {
    return kLinks.insert_group_link(dm, apikey, gruppenkuerzel, nachricht, httptriggerid);
}

bool update_db_httptrigger_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                               const QString& nachricht, int id, int delay) {
    return kLinks.update_group_link(dm, id, apikey, gruppenkuerzel, nachricht, delay);
}

void delete_db_httptrigger_api(TDM1& dm, int id) {
    kLinks.delete_id(dm, id);
}

void delete_db_httptrigger_api_with_httptriggerid(TDM1& dm, int httptriggerid) {
    kLinks.delete_with_parent(dm, httptriggerid);
}

void delete_db_httptrigger_api_with_apikey(TDM1& dm, const QString& apikey) {
    kLinks.delete_with_apikey(dm, apikey);
}

int count_db_httptrigger_api_with_httptriggerid(TDM1& dm, int httptriggerid) {
    return kLinks.count_with_parent(dm, httptriggerid);
}

void update_db_httptrigger_api_aktiv(TDM1& dm, int id, bool aktiv) {
    kLinks.update_aktiv(dm, id, aktiv);
}

QString get_db_httptrigger_api_apikey(TDM1& dm, int id) {
    return kLinks.apikey(dm, id);
}

QString get_db_httptrigger_api_gruppenkuerzel(TDM1& dm, int id) {
    return kLinks.gruppenkuerzel(dm, id);
}

void load_db_httptrigger_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes spec;
    spec.query = &TDM1::qry_httptrigger;
    spec.kind = dsHTTPTRIGGER;
    spec.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        data.Fhttptrigger_id = row.value(QStringLiteral("ID")).toInt();
        data.Fhttptrigger_port = row.value(QStringLiteral("PORT")).toString();
        data.Fcheckinterval = row.value(QStringLiteral("CHECKINTERVAL")).toInt();
        data.Fcheckretrywait = row.value(QStringLiteral("CHECKRETRYWAIT")).toInt();
    };
    spec.group_links = &load_db_httptrigger_api_nodes;
    spec.actionlist_links = false;
    load_source_nodes(dm, tree, folder, iow_show, spec);
}

void load_db_httptrigger_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node,
                                   int httptriggerid) {
    TGroupLinks spec = group_links(kLinks.table, kLinks.parent_column, QStringLiteral("ORDER BY ID"),
                                   dsHTTPTRIGGER, &TTreeDataClass::Fhttptrigger_id);
    load_group_link_nodes(dm, tree, node, httptriggerid, spec);
}
