#include "admin/db/unit_db_melder.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"

#include <QSqlRecord>

namespace {

const TDbTable kMelder{QStringLiteral("melder")};
const TDbTable kLinks{QStringLiteral("api_melder"), QStringLiteral("MELDERID")};

TDbColumns melder_columns(const TMelderData& data) {
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung},
            {QStringLiteral("KENNUNG"), data.kennung},
            {QStringLiteral("DELIMITER"), data.delimiter},
            {QStringLiteral("TYP"), data.typ},
            {QStringLiteral("PORT"), data.port},
            {QStringLiteral("AKTIV"), data.aktiv}};
}

} // namespace

int insert_db_melder(TDM1& dm, const TMelderData& data) {
    return kMelder.insert(dm, melder_columns(data));
}

void update_db_melder(TDM1& dm, const TMelderData& data) {
    kMelder.update(dm, data.melderid, melder_columns(data));
}

void delete_db_melder(TDM1& dm, int id) {
    kMelder.delete_id(dm, id);
}

void update_db_melder_aktiv(TDM1& dm, int id, bool aktiv) {
    kMelder.update_aktiv(dm, id, aktiv);
}

int insert_db_melder_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                         const QString& nachricht, int melderid) {
    return kLinks.insert_group_link(dm, apikey, gruppenkuerzel, nachricht, melderid);
}

bool update_db_melder_api(TDM1& dm, int id, const QString& apikey, const QString& gruppenkuerzel,
                          const QString& nachricht, int delay) {
    return kLinks.update_group_link(dm, id, apikey, gruppenkuerzel, nachricht, delay);
}

void delete_db_melder_api(TDM1& dm, int id) {
    kLinks.delete_id(dm, id);
}

void delete_db_melder_api_with_melderid(TDM1& dm, int melderid) {
    kLinks.delete_with_parent(dm, melderid);
}

void delete_db_melder_api_with_apikey(TDM1& dm, const QString& apikey) {
    kLinks.delete_with_apikey(dm, apikey);
}

int count_db_melder_api_with_melderid(TDM1& dm, int melderid) {
    return kLinks.count_with_parent(dm, melderid);
}

void update_db_melder_api_aktiv(TDM1& dm, int id, bool aktiv) {
    kLinks.update_aktiv(dm, id, aktiv);
}

QString get_db_melder_api_apikey(TDM1& dm, int id) {
    return kLinks.apikey(dm, id);
}

QString get_db_melder_api_gruppenkuerzel(TDM1& dm, int id) {
    return kLinks.gruppenkuerzel(dm, id);
}

void load_db_melder_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes spec;
    spec.query = &TDM1::qry_melder;
    spec.kind = dsMELDER;
    spec.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        data.Fmelderid = row.value(QStringLiteral("ID")).toInt();
        data.Fmelder_kennung = tree_short_string(row.value(QStringLiteral("KENNUNG")));
        data.Fmelder_delimiter = tree_short_string(row.value(QStringLiteral("DELIMITER")));
        data.Fmelder_port = row.value(QStringLiteral("PORT")).toInt();
        data.Fmelder_typ = row.value(QStringLiteral("TYP")).toInt();
    };
    spec.group_links = &load_db_melder_api_nodes;
    spec.output_links = TOutputLinks::None;
    spec.actionlist_links = false;
    load_source_nodes(dm, tree, folder, iow_show, spec);
}

void load_db_melder_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int melderid) {
    TGroupLinks spec = group_links(kLinks.table, kLinks.parent_column, QStringLiteral("ORDER BY APIKEY, ID"),
                                   dsMELDER, &TTreeDataClass::Fmelderid);
    load_group_link_nodes(dm, tree, node, melderid, spec);
}
