#include "admin/db/unit_db_websocket.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"

#include <QSqlRecord>

const TDbTable kWebsocketTable{QStringLiteral("websocket")};

namespace {

const QString kKeys = QStringLiteral("api_websocket");

TDbColumns websocket_columns(const QString& identifier, const QString& name, bool aktiv) {
    return {{QStringLiteral("BEZEICHNUNG"), name},
            {QStringLiteral("IDENTIFIER"), identifier},
            {QStringLiteral("AKTIV"), aktiv}};
}

// The key list shows the change; a closed list stays closed.
void requery_keys(TDM1& dm) {
    if (dm.qry_api_websocket.is_open())
        dm.qry_api_websocket.requery();
}

} // namespace

int insert_db_websocket(TDM1& dm, const QString& identifier, const QString& name, bool aktiv) {
    return kWebsocketTable.insert(dm, websocket_columns(identifier, name, aktiv));
}

bool update_db_websocket(TDM1& dm, int id, const QString& identifier, const QString& name, bool aktiv) {
    return kWebsocketTable.update(dm, id, websocket_columns(identifier, name, aktiv)).has_value();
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
    requery_keys(dm);
    return ok;
}

bool delete_db_api_websocket_with_apikey(TDM1& dm, const QString& apikey) {
    const bool ok = db_delete_rows(dm, TDbFailure::Silent, kKeys, {{QStringLiteral("APIKEY"), apikey}});
    requery_keys(dm);
    return ok;
}

bool exists_db_api_websocket_with_kdnr(TDM1& dm, const QString& kdnr) {
    return db_count_rows(dm, TDbFailure::Unguarded, kKeys, {{QStringLiteral("KDNR"), kdnr}}) > 0;
}

void load_db_websocket_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes shape = source_nodes(TInternDataSource::dsWEBSOCKET);
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        data.Fwebsocketid = row.value(QStringLiteral("ID")).toInt();
        data.Fidentifier = tree_short_string(row.value(QStringLiteral("IDENTIFIER")));
    };
    load_source_nodes(dm, tree, folder, iow_show, shape);
}
