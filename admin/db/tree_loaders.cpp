/*
 * Fills the overview tree from database rows. load_source_nodes walks one kind's data-module
 * query, adds each row as a source node, and then loads that node's children by the row's ID:
 * group links, output links and action-list links. The link loaders all go through add_rows. It
 * runs one bound select on the scratch query, copies the rows out, and builds one link node per
 * row through a fill callback. source_nodes and group_links build the shapes from the kind table,
 * and the caller adds fill or text.
 */
#include "admin/db/tree_loaders.h"

#include "admin/db/db_routine.h"
#include "admin/db/dm1.h"
#include "admin/db/overview_tree_model.h"
#include "admin/db/source_kinds.h"
#include "admin/db/table_access.h"
#include "admin/db/unit_db_action.h"
#include "admin/db/unit_db_iow.h"
#include "common/schema/db_values.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>
#include <memory>

namespace {

// Bind names shared by the output-link and action-list-link selects, which both key on the
// source's word and row ID.
const QString kAlarmFrom = QStringLiteral(":ALARMFROM");
const QString kAlarmFromId = QStringLiteral(":ALARMFROMID");

bool aktiv(const QSqlRecord& row) {
    return db_bool(row.value(QStringLiteral("AKTIV")));
}

// Runs a read on the scratch query and adds one node per row under `node`.
void add_rows(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, const QString& statement,
              const TDbBinds& binds, const std::function<void(const QSqlRecord&, TTreeDataClass&)>& fill) {
    // The returned query is shared, so it must not be left mid-result when other code may use it.
    QSqlQuery& query = db_select(dm, statement, binds);
    // The rows are read first: adding a node may run code that uses the scratch query.
    QList<QSqlRecord> rows;
    while (query.next())
        rows.append(query.record());
    // Releases the result set before any node is added, so code run by AddVSTStructure finds the
    // scratch query free.
    query.finish();
    for (const QSqlRecord& row : rows) {
        // Each node is built and filled before ownership moves to the tree.
        auto data = std::make_unique<TTreeDataClass>();
        fill(row, *data);
        tree.AddVSTStructure(node, std::move(data));
    }
}

} // namespace

void load_source_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show,
                       const TSourceNodes& shape) {
    TDMQuery& query = dm.*shape.query;
    query.open();
    const QString word = intern_data_source_word(shape.kind);
    // Decided once for all rows. For example, WhenIowShown with iow_show false gives no output
    // links, and Always ignores iow_show.
    const bool outputs = shape.output_links == TOutputLinks::Always ||
                         (shape.output_links == TOutputLinks::WhenIowShown && iow_show);
    for (int i = 0; i < query.rowCount(); ++i) {
        const QSqlRecord row = query.record(i);
        auto data = std::make_unique<TTreeDataClass>();
        data->Fbezeichnung = row.value(QStringLiteral("BEZEICHNUNG")).toString();
        data->Fis_aktiv = aktiv(row);
        data->Fisfolder = true;
        data->Fsource = shape.kind;
        // Runs after the common fields are set, so fill can also overwrite them. It is where the
        // kind's record, and with it the ID, is stored.
        if (shape.fill)
            shape.fill(row, *data);
        // The row's ID is the parent key that each child loader below selects on.
        const int id = row.value(QStringLiteral("ID")).toInt();
        // The returned index is the new node, and the children are added under it.
        const QModelIndex node = tree.AddVSTStructure(folder, std::move(data));
        if (shape.group_links)
            shape.group_links(dm, tree, node, id);
        if (outputs)
            load_db_iow_out_api_nodes(dm, tree, node, id, word);
        if (shape.actionlist_links)
            load_db_actionlist_api_nodes(dm, tree, node, id, word);
    }
    query.close();
}

TSourceNodes source_nodes(TInternDataSource kind) {
    const TSourceKind& row = source_kind(kind);
    TSourceNodes shape;
    shape.query = row.query;
    shape.kind = kind;
    shape.group_links = row.load_links;
    shape.output_links = row.output_links;
    shape.actionlist_links = row.actionlist_links;
    return shape;
}

TGroupLinks group_links(TInternDataSource kind, const QString& order) {
    return {.links = source_kind(kind).link_table, .order = order, .kind = kind};
}

void load_group_link_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int id,
                           const TGroupLinks& shape) {
    const TDbTable& links = *shape.links;
    // For example, table api_battery, parent column BATTERYID and order "ORDER BY APIKEY, ID" give
    // "SELECT * FROM api_battery WHERE BATTERYID = :BATTERYID ORDER BY APIKEY, ID". The order text
    // goes in as it stands, so it must be a whole clause or empty.
    const QString statement = QStringLiteral("SELECT * FROM %1 WHERE %2 = :%2 %3")
                                  .arg(links.table, links.parent_column, shape.order);
    // The bind name is ':' plus the parent column, matching the placeholder built from the same
    // %2.
    add_rows(dm, tree, node, statement, {{QLatin1Char(':') + links.parent_column, id}},
             [&](const QSqlRecord& row, TTreeDataClass& data) {
                 const TZuordnungData link = links.read_group_link(row);
                 data.Fbezeichnung = shape.text ? shape.text(link) : group_link_text(link);
                 data.Fis_aktiv = link.aktiv;
                 data.Fsource = shape.kind;
                 data.Fis_kuerzel = true;
                 // The node keeps the link record, whose id link_row_id reads.
                 data.Frecord = link;
             });
}

void load_db_iow_out_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int id,
                               const QString& word) {
    add_rows(dm, tree, node,
             QStringLiteral(
                 "SELECT * FROM api_iow_out WHERE ALARMFROM = :ALARMFROM AND ALARMFROMID = :ALARMFROMID "
                 "ORDER BY PORT"),
             {{kAlarmFrom, word}, {kAlarmFromId, id}}, [](const QSqlRecord& row, TTreeDataClass& data) {
                 // The record is stored in the node first, and the text is then made from that
                 // stored record through the returned reference.
                 const TIowData& link = data.edit_record<TIowData>() = read_iow_out_api(row);
                 data.Fbezeichnung = iow_output_link_text(link);
                 data.Fis_aktiv = link.aktiv;
                 // The node's kind is the output kind, whatever the kind of its parent source.
                 data.Fsource = TInternDataSource::dsIOW_OUTPUT;
                 data.Fis_kuerzel = true;
             });
}

void load_db_actionlist_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int id,
                                  const QString& word) {
    // The inner join drops links whose ACTIONLISTID matches no action list, and adds that list's
    // name to each row.
    add_rows(dm, tree, node,
             QStringLiteral("SELECT api_actionlist.*, actionlist.BEZEICHNUNG FROM api_actionlist, actionlist "
                            "WHERE ALARMFROM = :ALARMFROM AND ALARMFROMID = :ALARMFROMID "
                            "AND api_actionlist.ACTIONLISTID = actionlist.ID ORDER BY api_actionlist.ID"),
             {{kAlarmFrom, word}, {kAlarmFromId, id}}, [](const QSqlRecord& row, TTreeDataClass& data) {
                 const TActionlistLinkData& link = data.edit_record<TActionlistLinkData>() =
                     read_actionlist_link(row);
                 data.Fbezeichnung =
                     actionlist_link_text(row.value(QStringLiteral("BEZEICHNUNG")).toString());
                 data.Fis_aktiv = link.aktiv;
                 data.Fsource = TInternDataSource::dsACTIONLIST;
                 data.Fis_kuerzel = true;
             });
}
