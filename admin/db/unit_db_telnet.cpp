/*
 * Maps telnet keywords in the telnet table and their api_telnet group links onto TTelnetData and
 * TZuordnungData, and loads both into the overview tree. Every write is one call on kTelnetTable
 * or kTelnetLinkTable, with TELNETID as the link table's parent column. telnet_columns fixes what
 * insert and update write, and read_telnet is the one way back from a row to a record.
 */
#include "admin/db/unit_db_telnet.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "admin/db/zuordnung_data.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

const TDbTable kTelnetTable{QStringLiteral("telnet")};
const TDbTable kTelnetLinkTable{QStringLiteral("api_telnet"), QStringLiteral("TELNETID")};

namespace {

TDbColumns telnet_columns(const TTelnetData& data) {
    // ID is absent, so an update never changes the key; insert and update write the same four
    // columns.
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("IDENTIFIER"), data.identifier},
            {QStringLiteral("REGEX"), data.regex},
            {QStringLiteral("AKTIV"), data.aktiv}};
}

} // namespace

TTelnetData read_telnet(const QSqlRecord& row) {
    // The designated initializers follow TTelnetData's member order, which the language requires.
    return {.id = row.value(QStringLiteral("ID")).toInt(),
            .identifier = row.value(QStringLiteral("IDENTIFIER")).toString(),
            .bezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString(),
            .regex = row.value(QStringLiteral("REGEX")).toString(),
            .aktiv = db_bool(row.value(QStringLiteral("AKTIV")))};
}

int insert_db_telnet(TDM1& dm, const TTelnetData& data) {
    return kTelnetTable.insert(dm, telnet_columns(data));
}

bool update_db_telnet(TDM1& dm, const TTelnetData& data) {
    // True also for an ID that matches no row, since has_value only tells that the statement ran.
    return kTelnetTable.update(dm, data.id, telnet_columns(data)).has_value();
}

bool delete_db_telnet(TDM1& dm, int id) {
    return kTelnetTable.delete_id(dm, id);
}

bool update_db_telnet_aktiv(TDM1& dm, int id, bool aktiv) {
    return kTelnetTable.update_aktiv(dm, id, aktiv);
}

int insert_db_telnet_api(TDM1& dm, const TZuordnungData& data, int telnetid) {
    // True, as for the pocsag links; the header lists DELAY among the columns written.
    return kTelnetLinkTable.insert_group_link(dm, data, telnetid, true);
}

bool update_db_telnet_api(TDM1& dm, const TZuordnungData& data, int id) {
    return kTelnetLinkTable.update_group_link(dm, data, id, true);
}

bool delete_db_telnet_api(TDM1& dm, int id) {
    return kTelnetLinkTable.delete_id(dm, id);
}

bool delete_db_telnet_api_with_telnetid(TDM1& dm, int telnetid) {
    return kTelnetLinkTable.delete_with_parent(dm, telnetid);
}

bool delete_db_telnet_api_with_apikey(TDM1& dm, const QString& apikey) {
    return kTelnetLinkTable.delete_with_apikey(dm, apikey);
}

int count_db_telnet_api_with_telnetid(TDM1& dm, int telnetid) {
    return kTelnetLinkTable.count_with_parent(dm, telnetid);
}

bool update_db_telnet_api_aktiv(TDM1& dm, int id, bool aktiv) {
    return kTelnetLinkTable.update_aktiv(dm, id, aktiv);
}

void load_db_telnet_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes shape = source_nodes(TInternDataSource::dsTELNET);
    // Each node keeps its row's full read_telnet record in Frecord.
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) { data.Frecord = read_telnet(row); };
    load_source_nodes(dm, tree, folder, iow_show, shape);
}

void load_db_telnet_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int telnetid) {
    TGroupLinks shape =
        group_links(TInternDataSource::dsTELNET, QStringLiteral("ORDER BY APIKEY, GRUPPENKUERZEL"));
    load_group_link_nodes(dm, tree, node, telnetid, shape);
}
