/*
 * Stores IO-Warrior input records in iow, the groups an input raises in api_iow_in and output
 * links in api_iow_out, and loads inputs and their group links into the overview tree. A single
 * TIowData type serves both pin tables. Its dauer field is written and read as TIMEOUT for an
 * input and as HOLDTIME for an output, and read_pin holds the columns both reads share. Output
 * links are tied to their source by ALARMFROM and ALARMFROMID rather than a parent column.
 */
#include "admin/db/unit_db_iow.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "admin/db/zuordnung_data.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

const TDbTable kIowTable{QStringLiteral("iow")};
const TDbTable kIowInputLinkTable{QStringLiteral("api_iow_in"), QStringLiteral("IOWID")};
// No parent column: an output link belongs to a source of any kind through ALARMFROM and
// ALARMFROMID, which insert_db_iow_out_api sets.
const TDbTable kIowOutputLinkTable{QStringLiteral("api_iow_out")};

namespace {

// dauer goes to TIMEOUT here, the same column read_iow reads it back from.
TDbColumns iow_columns(const TIowData& data) {
    return {{QStringLiteral("SERIALNUMBER"), data.serialnumber},
            {QStringLiteral("PORT"), data.port},
            {QStringLiteral("TIMEOUT"), data.dauer},
            {QStringLiteral("INVERTIERT"), data.invertiert},
            {QStringLiteral("AKTIV"), data.aktiv},
            {QStringLiteral("ONDELAY"), data.ondelay}};
}

// The pin columns of an output link; insert and update add their own.
TDbColumns iow_out_columns(const TIowData& data) {
    return {{QStringLiteral("SERIALNUMBER"), data.serialnumber},
            {QStringLiteral("PORT"), data.port},
            {QStringLiteral("HOLDTIME"), data.dauer}};
}

// The columns an input and an output link share; `dauer` from the named column (TIMEOUT of an
// input, HOLDTIME of an output).
TIowData read_pin(const QSqlRecord& row, const QString& dauer_column) {
    // Designated initializers must keep TIowData's declaration order; ondelay is not named, so it
    // keeps its default until read_iow sets it.
    return {.id = row.value(QStringLiteral("ID")).toInt(),
            .serialnumber = row.value(QStringLiteral("SERIALNUMBER")).toString(),
            .port = row.value(QStringLiteral("PORT")).toString(),
            .dauer = row.value(dauer_column).toInt(),
            .invertiert = db_bool(row.value(QStringLiteral("INVERTIERT"))),
            .aktiv = db_bool(row.value(QStringLiteral("AKTIV")))};
}

} // namespace

TIowData read_iow(const QSqlRecord& row) {
    TIowData data = read_pin(row, QStringLiteral("TIMEOUT"));
    data.ondelay = row.value(QStringLiteral("ONDELAY")).toInt();
    return data;
}

TIowData read_iow_out_api(const QSqlRecord& row) {
    return read_pin(row, QStringLiteral("HOLDTIME"));
}

QString iow_output_link_text(const TIowData& link) {
    // Example: serial "S1", port "2" and dauer 500 give "IOW [S1][2][500]"; with an empty serial
    // the result is "IOW [2][500]".
    const QString hold = QString::number(link.dauer);
    return link.serialnumber.isEmpty()
               ? QStringLiteral("IOW [%1][%2]").arg(link.port, hold)
               : QStringLiteral("IOW [%1][%2][%3]").arg(link.serialnumber, link.port, hold);
}

int insert_db_iow(TDM1& dm, const TIowData& data) {
    return kIowTable.insert(dm, iow_columns(data));
}

bool update_db_iow(TDM1& dm, const TIowData& data) {
    return kIowTable.update(dm, data.id, iow_columns(data)).has_value();
}

bool delete_db_iow(TDM1& dm, int id) {
    return kIowTable.delete_id(dm, id);
}

bool update_db_iow_aktiv(TDM1& dm, int id, bool aktiv) {
    return kIowTable.update_aktiv(dm, id, aktiv);
}

int insert_db_iow_in_api(TDM1& dm, const TZuordnungData& data, int iowid) {
    // Unlike the group links of the other units, this insert passes true, so, as the header says,
    // DELAY is written from the first insert on.
    return kIowInputLinkTable.insert_group_link(dm, data, iowid, true);
}

bool update_db_iow_in_api(TDM1& dm, const TZuordnungData& data, int id) {
    return kIowInputLinkTable.update_group_link(dm, data, id, true);
}

bool delete_db_iow_in_api(TDM1& dm, int id) {
    return kIowInputLinkTable.delete_id(dm, id);
}

bool delete_db_iow_in_api_with_iowid(TDM1& dm, int iowid) {
    return kIowInputLinkTable.delete_with_parent(dm, iowid);
}

bool delete_db_iow_in_api_with_apikey(TDM1& dm, const QString& apikey) {
    return kIowInputLinkTable.delete_with_apikey(dm, apikey);
}

int count_db_iow_in_api_with_iowid(TDM1& dm, int iowid) {
    return kIowInputLinkTable.count_with_parent(dm, iowid);
}

bool update_db_iow_in_api_aktiv(TDM1& dm, int id, bool aktiv) {
    return kIowInputLinkTable.update_aktiv(dm, id, aktiv);
}

int insert_db_iow_out_api(TDM1& dm, const TIowData& data, const QString& alarmfrom, int alarmfromid) {
    TDbColumns columns = iow_out_columns(data);
    // ALARMFROM and ALARMFROMID are written only here. The update's column list lacks them, so a
    // link stays with the source it was made for; INVERTIERT and AKTIV are not in this list.
    columns.emplace_back(QStringLiteral("ALARMFROM"), alarmfrom);
    columns.emplace_back(QStringLiteral("ALARMFROMID"), alarmfromid);
    return kIowOutputLinkTable.insert(dm, columns);
}

bool update_db_iow_out_api(TDM1& dm, const TIowData& data, int id) {
    TDbColumns columns = iow_out_columns(data);
    // INVERTIERT is added only on update, so a new output link gets it from its first update.
    columns.emplace_back(QStringLiteral("INVERTIERT"), data.invertiert);
    return kIowOutputLinkTable.update(dm, id, columns).has_value();
}

bool delete_db_iow_out_api(TDM1& dm, int id) {
    return kIowOutputLinkTable.delete_id(dm, id);
}

bool update_db_iow_out_api_aktiv(TDM1& dm, int id, bool aktiv) {
    return kIowOutputLinkTable.update_aktiv(dm, id, aktiv);
}

void load_db_iow_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes shape = source_nodes(TInternDataSource::dsIOW_INPUT);
    // Input nodes are filled by read_iow, not read_iow_out_api, so they carry TIMEOUT and ONDELAY.
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) { data.Frecord = read_iow(row); };
    load_source_nodes(dm, tree, folder, iow_show, shape);
}

void load_db_iow_in_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int iowid) {
    TGroupLinks shape =
        group_links(TInternDataSource::dsIOW_INPUT, QStringLiteral("ORDER BY APIKEY, GRUPPENKUERZEL"));
    load_group_link_nodes(dm, tree, node, iowid, shape);
}
