/*
 * Maps the qualify table, which holds only a name and an active flag, and its api_qualify links
 * onto records, and loads both into the overview tree. kQualifyTable and kQualifyLinkTable carry
 * the table names and the QUALIFYID parent column, qualify_columns fixes what insert and update
 * write, and read_qualify turns a row back into a record for the tree loader.
 */
#include "admin/db/unit_db_qualify.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "admin/db/zuordnung_data.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

const TDbTable kQualifyTable{QStringLiteral("qualify")};
const TDbTable kQualifyLinkTable{QStringLiteral("api_qualify"), QStringLiteral("QUALIFYID")};

namespace {

TDbColumns qualify_columns(const TQualifyData& data) {
    // ID is left out, so an update keeps the key; insert and update write the same two columns.
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung}, {QStringLiteral("AKTIV"), data.aktiv}};
}

} // namespace

TQualifyData read_qualify(const QSqlRecord& row) {
    return {.id = row.value(QStringLiteral("ID")).toInt(),
            .bezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString(),
            .aktiv = db_bool(row.value(QStringLiteral("AKTIV")))};
}

int insert_db_qualify(TDM1& dm, const TQualifyData& data) {
    return kQualifyTable.insert(dm, qualify_columns(data));
}

bool update_db_qualify(TDM1& dm, const TQualifyData& data) {
    // True also when no row has data.id, since has_value only tells that the statement ran.
    return kQualifyTable.update(dm, data.id, qualify_columns(data)).has_value();
}

bool delete_db_qualify(TDM1& dm, int id) {
    return kQualifyTable.delete_id(dm, id);
}

bool update_db_qualify_aktiv(TDM1& dm, int id, bool aktiv) {
    return kQualifyTable.update_aktiv(dm, id, aktiv);
}

int insert_db_qualify_api(TDM1& dm, const TZuordnungData& data, int qualifyid) {
    // False here, where the pocsag and telnet links pass true; the header describes these links as
    // written without DELAY.
    return kQualifyLinkTable.insert_group_link(dm, data, qualifyid, false);
}

bool update_db_qualify_api(TDM1& dm, const TZuordnungData& data, int id) {
    return kQualifyLinkTable.update_group_link(dm, data, id, false);
}

bool delete_db_qualify_api(TDM1& dm, int id) {
    return kQualifyLinkTable.delete_id(dm, id);
}

bool delete_db_qualify_api_with_qualifyid(TDM1& dm, int qualifyid) {
    return kQualifyLinkTable.delete_with_parent(dm, qualifyid);
}

bool delete_db_qualify_api_with_apikey(TDM1& dm, const QString& apikey) {
    return kQualifyLinkTable.delete_with_apikey(dm, apikey);
}

int count_db_qualify_api_with_qualifyid(TDM1& dm, int qualifyid) {
    return kQualifyLinkTable.count_with_parent(dm, qualifyid);
}

bool update_db_qualify_api_aktiv(TDM1& dm, int id, bool aktiv) {
    return kQualifyLinkTable.update_aktiv(dm, id, aktiv);
}

void load_db_qualify_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes shape = source_nodes(TInternDataSource::dsQUALIFY);
    // Each node keeps its row's whole read_qualify record in Frecord.
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) { data.Frecord = read_qualify(row); };
    load_source_nodes(dm, tree, folder, iow_show, shape);
}

void load_db_qualify_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int qualifyid) {
    // Links are ordered by API key, then group abbreviation.
    TGroupLinks shape =
        group_links(TInternDataSource::dsQUALIFY, QStringLiteral("ORDER BY APIKEY, GRUPPENKUERZEL"));
    load_group_link_nodes(dm, tree, node, qualifyid, shape);
}
