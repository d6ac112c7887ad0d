/*
 * Stores HTTP trigger records in httptrigger and their group links in api_httptrigger through the
 * shared TDbTable helpers, and loads both levels into the overview tree. trigger_columns feeds
 * insert and update alike, and read_httptrigger turns a row back into a record for the tree
 * loader. Link writes go through insert_group_link and update_group_link, with HTTPTRIGGERID as
 * the parent column.
 */
#include "admin/db/unit_db_httptrigger.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "admin/db/zuordnung_data.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

const TDbTable kHttpTriggerTable{QStringLiteral("httptrigger")};
const TDbTable kHttpTriggerLinkTable{QStringLiteral("api_httptrigger"), QStringLiteral("HTTPTRIGGERID")};

namespace {

TDbColumns trigger_columns(const THttpTriggerData& data) {
    // Only the first two characters of port are stored: "8080" is written as "80", while "7" stays
    // "7".
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("PORT"), data.port.left(2)},
            {QStringLiteral("CHECKINTERVAL"), data.check_interval},
            {QStringLiteral("CHECKRETRYWAIT"), data.check_retrywait},
            {QStringLiteral("AKTIV"), data.aktiv}};
}

} // namespace

THttpTriggerData read_httptrigger(const QSqlRecord& row) {
    // Filled field by field; a field with no column read here, such as regex, keeps
    // THttpTriggerData's default.
    THttpTriggerData data;
    data.id = row.value(QStringLiteral("ID")).toInt();
    data.port = row.value(QStringLiteral("PORT")).toString();
    data.bezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString();
    data.aktiv = db_bool(row.value(QStringLiteral("AKTIV")));
    data.check_interval = row.value(QStringLiteral("CHECKINTERVAL")).toInt();
    data.check_retrywait = row.value(QStringLiteral("CHECKRETRYWAIT")).toInt();
    return data;
}

int insert_db_httptrigger(TDM1& dm, const THttpTriggerData& data) {
    return kHttpTriggerTable.insert(dm, trigger_columns(data));
}

bool update_db_httptrigger(TDM1& dm, const THttpTriggerData& data) {
    return kHttpTriggerTable.update(dm, data.id, trigger_columns(data)).has_value();
}

bool delete_db_httptrigger(TDM1& dm, int id) {
    return kHttpTriggerTable.delete_id(dm, id);
}

bool update_db_httptrigger_aktiv(TDM1& dm, int id, bool aktiv) {
    return kHttpTriggerTable.update_aktiv(dm, id, aktiv);
}

int insert_db_httptrigger_api(TDM1& dm, const TZuordnungData& data, int httptriggerid) {
    // Passes false where the IOW input link passes true; this goes with the header's note that a
    // new link keeps DELAY 0, while the update passes true.
    return kHttpTriggerLinkTable.insert_group_link(dm, data, httptriggerid, false);
}

bool update_db_httptrigger_api(TDM1& dm, const TZuordnungData& data, int id) {
    return kHttpTriggerLinkTable.update_group_link(dm, data, id, true);
}

bool delete_db_httptrigger_api(TDM1& dm, int id) {
    return kHttpTriggerLinkTable.delete_id(dm, id);
}

bool delete_db_httptrigger_api_with_httptriggerid(TDM1& dm, int httptriggerid) {
    return kHttpTriggerLinkTable.delete_with_parent(dm, httptriggerid);
}

bool delete_db_httptrigger_api_with_apikey(TDM1& dm, const QString& apikey) {
    return kHttpTriggerLinkTable.delete_with_apikey(dm, apikey);
}

int count_db_httptrigger_api_with_httptriggerid(TDM1& dm, int httptriggerid) {
    return kHttpTriggerLinkTable.count_with_parent(dm, httptriggerid);
}

bool update_db_httptrigger_api_aktiv(TDM1& dm, int id, bool aktiv) {
    return kHttpTriggerLinkTable.update_aktiv(dm, id, aktiv);
}

void load_db_httptrigger_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes shape = source_nodes(TInternDataSource::dsHTTPTRIGGER);
    // Each trigger node carries its read_httptrigger record in Frecord.
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) { data.Frecord = read_httptrigger(row); };
    load_source_nodes(dm, tree, folder, iow_show, shape);
}

void load_db_httptrigger_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node,
                                   int httptriggerid) {
    // Links list in link-ID order; shape.text stays as group_links set it, since no text function
    // is set here.
    TGroupLinks shape = group_links(TInternDataSource::dsHTTPTRIGGER, QStringLiteral("ORDER BY ID"));
    load_group_link_nodes(dm, tree, node, httptriggerid, shape);
}
