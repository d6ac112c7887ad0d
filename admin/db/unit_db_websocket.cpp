/*
 * Keeps WebSocket sources in the websocket table and their keys in api_websocket, and loads the
 * sources into the overview tree. Source writes go through kWebsocketTable. Key writes call
 * db_write and db_delete_rows with TDbFailure::Silent and then requery dm.qry_api_websocket, so an
 * open key list shows the change. The KDNR lookup runs with TDbFailure::Unguarded.
 */
#include "admin/db/unit_db_websocket.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

const TDbTable kWebsocketTable{QStringLiteral("websocket")};

namespace {

// Names the key table for the delete and count helpers; the insert spells the table name inside
// its own SQL text.
const QString kKeys = QStringLiteral("api_websocket");

TDbColumns websocket_columns(const TWebsocketData& data) {
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("IDENTIFIER"), data.identifier},
            {QStringLiteral("AKTIV"), data.aktiv}};
}

// The key list shows the change; a closed list stays closed.
void requery_keys(TDM1& dm) {
    // requery runs only on an open query, so a write never opens a closed list.
    if (dm.qry_api_websocket.is_open())
        dm.qry_api_websocket.requery();
}

} // namespace

TWebsocketData read_websocket(const QSqlRecord& row) {
    return {.id = row.value(QStringLiteral("ID")).toInt(),
            .identifier = row.value(QStringLiteral("IDENTIFIER")).toString(),
            .bezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString(),
            .aktiv = db_bool(row.value(QStringLiteral("AKTIV")))};
}

int insert_db_websocket(TDM1& dm, const TWebsocketData& data) {
    return kWebsocketTable.insert(dm, websocket_columns(data));
}

bool update_db_websocket(TDM1& dm, const TWebsocketData& data) {
    return kWebsocketTable.update(dm, data.id, websocket_columns(data)).has_value();
}

bool delete_db_websocket(TDM1& dm, int id) {
    return kWebsocketTable.delete_id(dm, id);
}

bool update_db_websocket_aktiv(TDM1& dm, int id, bool aktiv) {
    return kWebsocketTable.update_aktiv(dm, id, aktiv);
}

bool insert_db_api_websocket(TDM1& dm, const QString& apikey, const QString& kdnr) {
    const bool ok =
        db_write(dm, TDbFailure::Silent,
                 QStringLiteral("INSERT INTO api_websocket (APIKEY, KDNR) VALUES (:APIKEY, :KDNR)"),
                 {{QStringLiteral(":APIKEY"), apikey}, {QStringLiteral(":KDNR"), kdnr}});
    // The requery runs whether or not the insert succeeded; the result stays the insert's.
    requery_keys(dm);
    return ok;
}

bool delete_db_api_websocket_with_apikey(TDM1& dm, const QString& apikey) {
    const bool ok = db_delete_rows(dm, TDbFailure::Silent, kKeys, {{QStringLiteral("APIKEY"), apikey}});
    requery_keys(dm);
    return ok;
}

bool exists_db_api_websocket_with_kdnr(TDM1& dm, const QString& kdnr) {
    // Any matching row gives true. For example, two keys with the same KDNR count 2, and 2 > 0.
    return db_count_rows(dm, TDbFailure::Unguarded, kKeys, {{QStringLiteral("KDNR"), kdnr}}) > 0;
}

void load_db_websocket_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes shape = source_nodes(TInternDataSource::dsWEBSOCKET);
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) { data.Frecord = read_websocket(row); };
    load_source_nodes(dm, tree, folder, iow_show, shape);
}
