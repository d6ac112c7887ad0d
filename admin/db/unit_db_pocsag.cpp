/*
 * Maps the pocsag table and its api_pocsag group links onto TPocsagData and TZuordnungData
 * records, and loads both into the overview tree. Every write is a single call on kPocsagTable or
 * kPocsagLinkTable, so table names, the POCSAGID parent column and failure handling live in those
 * two objects. pocsag_columns decides what insert and update write, and read_pocsag is the one way
 * from a row back to a record.
 */
#include "admin/db/unit_db_pocsag.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "admin/db/zuordnung_data.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

const TDbTable kPocsagTable{QStringLiteral("pocsag")};
// POCSAGID is the column that delete_with_parent and count_with_parent match on to find the links
// of one pocsag row.
const TDbTable kPocsagLinkTable{QStringLiteral("api_pocsag"), QStringLiteral("POCSAGID")};

namespace {

// Insert and update share this list, so both write the same nine columns; ID is absent, so an
// update never changes a row's key.
TDbColumns pocsag_columns(const TPocsagData& data) {
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("RIC"), data.ric},
            {QStringLiteral("SUB"), data.sub},
            {QStringLiteral("EXPRESSALARM"), data.expressalarm},
            {QStringLiteral("REGEX"), data.regex},
            {QStringLiteral("AKTIV"), data.aktiv},
            {QStringLiteral("CHECKINTERVAL"), data.check_interval},
            {QStringLiteral("CHECKRETRYWAIT"), data.check_retrywait},
            {QStringLiteral("SONDERFALL"), data.sonderfall}};
}

} // namespace

TPocsagData read_pocsag(const QSqlRecord& row) {
    // Designated initializers must follow TPocsagData's member order, so reordering these lines
    // breaks the build; AKTIV goes through db_bool rather than toBool.
    return {.id = row.value(QStringLiteral("ID")).toInt(),
            .ric = row.value(QStringLiteral("RIC")).toString(),
            .sub = row.value(QStringLiteral("SUB")).toString(),
            .bezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString(),
            .expressalarm = row.value(QStringLiteral("EXPRESSALARM")).toInt(),
            .sonderfall = row.value(QStringLiteral("SONDERFALL")).toInt(),
            .regex = row.value(QStringLiteral("REGEX")).toString(),
            .aktiv = db_bool(row.value(QStringLiteral("AKTIV"))),
            .check_interval = row.value(QStringLiteral("CHECKINTERVAL")).toInt(),
            .check_retrywait = row.value(QStringLiteral("CHECKRETRYWAIT")).toInt()};
}

int insert_db_pocsag(TDM1& dm, const TPocsagData& data) {
    return kPocsagTable.insert(dm, pocsag_columns(data));
}

bool update_db_pocsag(TDM1& dm, const TPocsagData& data) {
    // has_value only tells that the update ran, so an ID matching no row still gives true, unlike
    // update_db_sds, which returns the row count.
    return kPocsagTable.update(dm, data.id, pocsag_columns(data)).has_value();
}

bool delete_db_pocsag(TDM1& dm, int id) {
    return kPocsagTable.delete_id(dm, id);
}

bool update_db_pocsag_aktiv(TDM1& dm, int id, bool aktiv) {
    return kPocsagTable.update_aktiv(dm, id, aktiv);
}

int insert_db_pocsag_api(TDM1& dm, const TZuordnungData& data, int pocsagid) {
    // Passing true is the only difference from the qualify links, which pass false; the header
    // lists DELAY among the columns written here.
    return kPocsagLinkTable.insert_group_link(dm, data, pocsagid, true);
}

bool update_db_pocsag_api(TDM1& dm, const TZuordnungData& data, int id) {
    return kPocsagLinkTable.update_group_link(dm, data, id, true);
}

bool delete_db_pocsag_api_with_pocsagid(TDM1& dm, int pocsagid) {
    return kPocsagLinkTable.delete_with_parent(dm, pocsagid);
}

bool delete_db_pocsag_api(TDM1& dm, int id) {
    return kPocsagLinkTable.delete_id(dm, id);
}

bool delete_db_pocsag_api_with_apikey(TDM1& dm, const QString& apikey) {
    return kPocsagLinkTable.delete_with_apikey(dm, apikey);
}

int count_db_pocsag_api_with_pocsagid(TDM1& dm, int pocsagid) {
    return kPocsagLinkTable.count_with_parent(dm, pocsagid);
}

int count_db_pocsag_api_with_gruppenkuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel) {
    return kPocsagLinkTable.count_with_gruppenkuerzel(dm, apikey, gruppenkuerzel);
}

bool update_db_pocsag_api_aktiv(TDM1& dm, int id, bool aktiv) {
    return kPocsagLinkTable.update_aktiv(dm, id, aktiv);
}

void load_db_pocsag_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes shape = source_nodes(TInternDataSource::dsPOCSAG);
    // Replacing fill makes each node keep its row's whole read_pocsag record in Frecord.
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) { data.Frecord = read_pocsag(row); };
    load_source_nodes(dm, tree, folder, iow_show, shape);
}

void load_db_pocsag_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int pocsagid) {
    // Links are listed by API key, then by group abbreviation, with the default node text of
    // group_links.
    TGroupLinks shape =
        group_links(TInternDataSource::dsPOCSAG, QStringLiteral("ORDER BY APIKEY, GRUPPENKUERZEL"));
    load_group_link_nodes(dm, tree, node, pocsagid, shape);
}
