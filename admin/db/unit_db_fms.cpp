/*
 * Maps FMS code records to and from the fms table, keeps their links in api_fms and clears a key's
 * rows in remote_fms, all through the shared TDbTable helpers. fms_columns is the one column list
 * for insert and update. read_fms is its inverse, used by the row lookup and by the tree loader.
 * Link writes join vehicle_link_columns with extras of their own, so insert and update touch
 * different columns. The two loaders fill the overview tree: code rows first, then the links under
 * one code row.
 */
#include "admin/db/unit_db_fms.h"

#include "admin/db/dm1.h"
#include "admin/db/source_node_texts.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "admin/db/zuordnung_data.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

const TDbTable kFmsTable{QStringLiteral("fms")};
// The second argument is the parent column FMSID, which insert_db_fms_api writes through
// parent_column; in these files only tables given such a column are used with the _with_parent
// delete and count.
const TDbTable kFmsLinkTable{QStringLiteral("api_fms"), QStringLiteral("FMSID")};
const TDbTable kRemoteFmsTable{QStringLiteral("remote_fms")};

namespace {

// Insert and update write exactly these columns; ID is not among them, since the update picks its
// row by data.id.
TDbColumns fms_columns(const TFmsData& data) {
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("KENNUNG"), data.kennung},
            {QStringLiteral("ISSI"), data.issi},
            {QStringLiteral("REGEX"), data.regex},
            {QStringLiteral("STATUS"), data.status},
            {QStringLiteral("AKTIV"), data.aktiv},
            {QStringLiteral("TYP"), data.typ},
            {QStringLiteral("CHECKINTERVAL"), data.check_interval},
            {QStringLiteral("CHECKRETRYWAIT"), data.check_retrywait}};
}

} // namespace

TFmsData read_fms(const QSqlRecord& row) {
    // text and number read a column by name; a null value becomes an empty string or 0 through
    // QVariant's conversions.
    const auto text = [&](const char* column) { return row.value(QLatin1String(column)).toString(); };
    const auto number = [&](const char* column) { return row.value(QLatin1String(column)).toInt(); };
    // Designated initializers must follow TFmsData's declaration order, so reordering the struct's
    // fields breaks this build; fields not named keep their defaults.
    return {.id = number("ID"),
            .kennung = text("KENNUNG"),
            .issi = text("ISSI"),
            .bezeichnung = text("BEZEICHNUNG"),
            .regex = text("REGEX"),
            .typ = number("TYP"),
            .status = text("STATUS"),
            .aktiv = db_bool(row.value(QStringLiteral("AKTIV"))),
            .check_interval = number("CHECKINTERVAL"),
            .check_retrywait = number("CHECKRETRYWAIT")};
}

int insert_db_fms(TDM1& dm, const TFmsData& data) {
    return kFmsTable.insert(dm, fms_columns(data));
}

bool update_db_fms(TDM1& dm, const TFmsData& data) {
    return kFmsTable.update(dm, data.id, fms_columns(data)).has_value();
}

std::optional<TFmsData> get_db_fms(TDM1& dm, int id) {
    return kFmsTable.read_id(dm, id, read_fms);
}

bool delete_db_fms(TDM1& dm, int id) {
    return kFmsTable.delete_id(dm, id);
}

bool update_db_fms_aktiv(TDM1& dm, int id, bool aktiv) {
    return kFmsTable.update_aktiv(dm, id, aktiv);
}

int insert_db_fms_api(TDM1& dm, const TZuordnungData& data) {
    // Writes the link columns plus FMSID from data.parent_id and AKTIV, but no DELAY; the update
    // below writes DELAY and leaves FMSID and AKTIV untouched.
    return kFmsLinkTable.insert(dm, vehicle_link_columns(data) +
                                        TDbColumns{{kFmsLinkTable.parent_column, data.parent_id},
                                                   {QStringLiteral("AKTIV"), data.aktiv}});
}

bool update_db_fms_api(TDM1& dm, const TZuordnungData& data, int id) {
    return kFmsLinkTable
        .update(dm, id, vehicle_link_columns(data) + TDbColumns{{QStringLiteral("DELAY"), data.delay}})
        .has_value();
}

bool delete_db_fms_api_with_fmsid(TDM1& dm, int fmsid) {
    return kFmsLinkTable.delete_with_parent(dm, fmsid);
}

bool delete_db_fms_api(TDM1& dm, int id) {
    return kFmsLinkTable.delete_id(dm, id);
}

bool delete_db_fms_api_with_apikey(TDM1& dm, const QString& apikey) {
    return kFmsLinkTable.delete_with_apikey(dm, apikey);
}

bool delete_db_fms_remote_with_apikey(TDM1& dm, const QString& apikey) {
    return kRemoteFmsTable.delete_with_apikey(dm, apikey);
}

int count_db_fms_api_with_fmsid(TDM1& dm, int fmsid) {
    return kFmsLinkTable.count_with_parent(dm, fmsid);
}

int count_db_fms_api_with_apikey_kennung_opta(TDM1& dm, const QString& apikey, const QString& kennung,
                                              const QString& opta) {
    // Filters api_fms on key, code and OPTA together instead of the parent ID, through
    // db_count_rows with the link table's own failure setting.
    return db_count_rows(dm, kFmsLinkTable.failure, kFmsLinkTable.table,
                         {{QStringLiteral("APIKEY"), apikey},
                          {QStringLiteral("KENNUNG"), kennung},
                          {QStringLiteral("OPTA"), opta}});
}

bool update_db_fms_api_aktiv(TDM1& dm, int id, bool aktiv) {
    return kFmsLinkTable.update_aktiv(dm, id, aktiv);
}

void load_db_fms_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes shape = source_nodes(TInternDataSource::dsFMS);
    // Each code node keeps the record read_fms builds from the same query row in Frecord.
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) { data.Frecord = read_fms(row); };
    load_source_nodes(dm, tree, folder, iow_show, shape);
}

void load_db_fms_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int fmsid) {
    // Links sort by key, then code; a link whose GRUPPENKUERZEL is empty is shown with
    // vehicle_link_text, any other with group_link_text.
    TGroupLinks shape = group_links(TInternDataSource::dsFMS, QStringLiteral("ORDER BY APIKEY, KENNUNG"));
    shape.text = [](const TZuordnungData& link) {
        return link.gruppenkuerzel.isEmpty() ? vehicle_link_text(link) : group_link_text(link);
    };
    load_group_link_nodes(dm, tree, node, fmsid, shape);
}
