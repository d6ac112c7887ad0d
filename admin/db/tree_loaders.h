#pragma once

#include "admin/db/tree_data.h"

#include <QModelIndex>
#include <QString>

class QSqlRecord;
class TDM1;
class TDMQuery;
class TOverviewTreeModel;
struct TDbTable;

// The loaders that fill the overview tree, one folder per source kind: a level-1 loader adds one
// source node per row of its table under the folder and loads each row's children (group links,
// output links, action-list links). Loaders catch nothing: a failing query raises TDatabaseError
// and the nodes added until then stay.

// The three shapes of a table's loaders.
using TLevel1Loader = void (*)(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show);
using TGroupLinkLoader = void (*)(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int id);
using TSourceLinkLoader = void (*)(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int id,
                                   const QString& word);

// Which output links a kind's source nodes get.
enum class TOutputLinks { None, WhenIowShown, Always };

// What a level-1 loader of one kind does beyond the pattern.
struct TSourceNodes {
    TDMQuery TDM1::*query = nullptr; // the kind's query of the data module, for example &TDM1::qry_zvei
    TInternDataSource kind = TInternDataSource::dsUnknown;
    // Sets the kind's ID field and its further fields from the row (Fbezeichnung, Fis_aktiv,
    // Fisfolder and Fsource are set already).
    void (*fill)(const QSqlRecord& row, TTreeDataClass& data) = nullptr;
    TGroupLinkLoader group_links = nullptr; // none: no group links
    TOutputLinks output_links = TOutputLinks::WhenIowShown;
    bool actionlist_links = true;
};

// The description of a kind's level-1 loader from the kind table (query, group links, output and
// action-list links); the unit sets `fill`.
TSourceNodes source_nodes(TInternDataSource kind);

// The level-1 pattern: opens the kind's query when it is closed; per row one source node under
// `folder` with its group links, its output links (with the kind's word, as `output_links` and
// `iow_show` say) and its action-list links; closes the query.
void load_source_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show,
                       const TSourceNodes& shape);

// What a group-link loader of one kind reads.
struct TGroupLinks {
    const TDbTable* links = nullptr; // api_zvei, with the source row's ID in its parent column
    QString order;                   // "ORDER BY APIKEY, GRUPPENKUERZEL"
    TInternDataSource kind = TInternDataSource::dsUnknown;
    // The node's text from its record; none: group_link_text.
    QString (*text)(const TZuordnungData& link) = nullptr;
};

// The description of a kind's group links from the kind table (its link table) with this order
// line; text left empty.
TGroupLinks group_links(TInternDataSource kind, const QString& order);

// The group-link pattern: one link node per row of the table whose parent column is `id`, under
// `node`, holding the row's record as the table's reader gives it.
void load_group_link_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int id,
                           const TGroupLinks& shape);

// Output links of any source (api_iow_out with this ALARMFROM word and ALARMFROMID `id`).
void load_db_iow_out_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int id,
                               const QString& word);
// Action-list links of any source (api_actionlist joined with actionlist).
void load_db_actionlist_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int id,
                                  const QString& word);
