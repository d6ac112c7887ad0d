/*
 * Reads and writes SDS filters in the sds table and their links in api_sds, and loads both into
 * the overview tree. Unlike the pocsag and telnet files, link rows are built here from
 * vehicle_link_columns plus AKTIV, SDSID, DELAY and a text-processing ID, and every link can be
 * cleared of one text-processing configuration in a single statement. update_db_sds returns a row
 * count rather than a flag. The link loader picks each node's text by whether the link has a
 * group.
 */
#include "admin/db/unit_db_sds.h"

#include "admin/db/dm1.h"
#include "admin/db/source_node_texts.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "admin/db/zuordnung_data.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

const TDbTable kSdsTable{QStringLiteral("sds")};
const TDbTable kSdsLinkTable{QStringLiteral("api_sds"), QStringLiteral("SDSID")};

namespace {

TDbColumns sds_columns(const TSDSData& data) {
    // ID is left out, so an update keeps the key; insert and update write the same columns.
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("SERVICE"), data.service},
            {QStringLiteral("PROTOCOL"), data.protocol},
            {QStringLiteral("CALLING_IDENTITY"), data.calling_identity},
            {QStringLiteral("CALLING_IDENTITY_TYPE"), data.calling_identity_type},
            {QStringLiteral("CALLED_IDENTITY"), data.called_identity},
            {QStringLiteral("CALLED_IDENTITY_TYPE"), data.called_identity_type},
            {QStringLiteral("TYP"), data.typ},
            {QStringLiteral("STATUS"), data.status.left(255)},
            {QStringLiteral("SE_ID_REJECT"), data.se_id_reject},
            {QStringLiteral("SE_ID_REQUIRE"), data.se_id_require},
            {QStringLiteral("SE_ID_REPLACE"), data.se_id_replace},
            {QStringLiteral("PARAMETER"), data.parameter},
            {QStringLiteral("AKTIV"), data.aktiv}};
}

// text and number take a plain C string as the column name, wrapped as Latin-1, which keeps
// read_sds short.
QString text(const QSqlRecord& row, const char* column) {
    return row.value(QLatin1String(column)).toString();
}

int number(const QSqlRecord& row, const char* column) {
    return row.value(QLatin1String(column)).toInt();
}

} // namespace

TSDSData read_sds(const QSqlRecord& row) {
    TSDSData data;
    data.id = number(row, "ID");
    data.bezeichnung = text(row, "BEZEICHNUNG");
    data.service = text(row, "SERVICE");
    data.protocol = text(row, "PROTOCOL");
    data.calling_identity_type = text(row, "CALLING_IDENTITY_TYPE");
    data.calling_identity = text(row, "CALLING_IDENTITY");
    data.called_identity_type = text(row, "CALLED_IDENTITY_TYPE");
    data.called_identity = text(row, "CALLED_IDENTITY");
    data.typ = number(row, "TYP");
    data.status = text(row, "STATUS");
    data.se_id_reject = number(row, "SE_ID_REJECT");
    data.se_id_require = number(row, "SE_ID_REQUIRE");
    data.se_id_replace = number(row, "SE_ID_REPLACE");
    data.parameter = text(row, "PARAMETER");
    data.aktiv = db_bool(row.value(QStringLiteral("AKTIV")));
    return data;
}

int insert_db_sds(TDM1& dm, const TSDSData& data) {
    return kSdsTable.insert(dm, sds_columns(data));
}

int update_db_sds(TDM1& dm, const TSDSData& data) {
    // value_or(0) folds a failed update and an ID that matches no row into the same 0.
    return kSdsTable.update(dm, data.id, sds_columns(data)).value_or(0);
}

std::optional<TSDSData> get_db_sds(TDM1& dm, int id) {
    // Uses the same read_sds as the tree loader, so both give identical records for a row.
    return kSdsTable.read_id(dm, id, read_sds);
}

bool delete_db_sds(TDM1& dm, int id) {
    return kSdsTable.delete_id(dm, id);
}

bool update_db_sds_aktiv(TDM1& dm, int id, bool aktiv) {
    return kSdsTable.update_aktiv(dm, id, aktiv);
}

int insert_db_sds_api(TDM1& dm, const TZuordnungData& data, int sdsid) {
    // A new link gets AKTIV and its SDSID parent here; update_db_sds_api writes neither, so AKTIV
    // then changes only through update_db_sds_api_aktiv and a link never moves to another sds row.
    return kSdsLinkTable.insert(
        dm, vehicle_link_columns(data) +
                TDbColumns{{QStringLiteral("AKTIV"), data.aktiv},
                           {kSdsLinkTable.parent_column, sdsid},
                           {QStringLiteral("DELAY"), data.delay},
                           {QStringLiteral("TEXTVERARBEITUNGID"), data.textverarbeitungid}});
}

bool update_db_sds_api(TDM1& dm, const TZuordnungData& data, int id) {
    return kSdsLinkTable
        .update(dm, id,
                vehicle_link_columns(data) +
                    TDbColumns{{QStringLiteral("DELAY"), data.delay},
                               {QStringLiteral("TEXTVERARBEITUNGID"), data.textverarbeitungid}})
        .has_value();
}

int update_db_sds_api_reset_textverarbeitungid(TDM1& dm, int textverarbeitungid) {
    // Sets TEXTVERARBEITUNGID to 0 on each link holding the given ID and returns the count, 0 on
    // failure: with three links on ID 7, all three get 0 and the result is 3. The link table's
    // failure mode applies.
    return db_update_rows(dm, kSdsLinkTable.failure, kSdsLinkTable.table,
                          {{QStringLiteral("TEXTVERARBEITUNGID"), 0}},
                          {{QStringLiteral("TEXTVERARBEITUNGID"), textverarbeitungid}})
        .value_or(0);
}

bool delete_db_sds_api_with_sdsid(TDM1& dm, int sdsid) {
    return kSdsLinkTable.delete_with_parent(dm, sdsid);
}

bool delete_db_sds_api(TDM1& dm, int id) {
    return kSdsLinkTable.delete_id(dm, id);
}

bool delete_db_sds_api_with_apikey(TDM1& dm, const QString& apikey) {
    return kSdsLinkTable.delete_with_apikey(dm, apikey);
}

int count_db_sds_api_with_sdsid(TDM1& dm, int sdsid) {
    return kSdsLinkTable.count_with_parent(dm, sdsid);
}

int count_db_sds_api_with_gruppenkuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel) {
    return kSdsLinkTable.count_with_gruppenkuerzel(dm, apikey, gruppenkuerzel);
}

bool update_db_sds_api_aktiv(TDM1& dm, int id, bool aktiv) {
    return kSdsLinkTable.update_aktiv(dm, id, aktiv);
}

void load_db_sds_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes shape = source_nodes(TInternDataSource::dsSDS);
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) { data.Frecord = read_sds(row); };
    load_source_nodes(dm, tree, folder, iow_show, shape);
}

void load_db_sds_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int sdsid) {
    TGroupLinks shape =
        group_links(TInternDataSource::dsSDS, QStringLiteral("ORDER BY APIKEY, GRUPPENKUERZEL"));
    // A link with an empty group abbreviation is a status link and gets status_link_text; any
    // other gets group_link_text.
    shape.text = [](const TZuordnungData& link) {
        return link.gruppenkuerzel.isEmpty() ? status_link_text(link) : group_link_text(link);
    };
    load_group_link_nodes(dm, tree, node, sdsid, shape);
}
