#include "admin/db/unit_db_qualify.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"

#include <QSqlRecord>

namespace {

const TDbTable kQualify{QStringLiteral("qualify")};
const TDbTable kLinks{QStringLiteral("api_qualify"), QStringLiteral("QUALIFYID")};

TDbColumns qualify_columns(const QString& bezeichnung, bool aktiv) {
    return {{QStringLiteral("BEZEICHNUNG"), bezeichnung}, {QStringLiteral("AKTIV"), aktiv}};
}

} // namespace

int insert_db_qualify(TDM1& dm, const QString& bezeichnung, bool aktiv) {
    return kQualify.insert(dm, qualify_columns(bezeichnung, aktiv));
}

void update_db_qualify(TDM1& dm, int id, const QString& bezeichnung, bool aktiv) {
    kQualify.update(dm, id, qualify_columns(bezeichnung, aktiv));
}

void delete_db_qualify(TDM1& dm, int id) {
    kQualify.delete_id(dm, id);
}

void update_db_qualify_aktiv(TDM1& dm, int id, bool aktiv) {
    kQualify.update_aktiv(dm, id, aktiv);
}

int insert_db_qualify_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                          const QString& nachricht, int qualifyid) {
    return kLinks.insert_group_link(dm, apikey, gruppenkuerzel, nachricht, qualifyid);
}

void update_db_qualify_api(TDM1& dm, int id, const QString& apikey, const QString& gruppenkuerzel,
                           const QString& nachricht) {
    kLinks.update_group_link(dm, id, apikey, gruppenkuerzel, nachricht);
}

void delete_db_qualify_api(TDM1& dm, int id) {
    kLinks.delete_id(dm, id);
}

void delete_db_qualify_api_with_qualifyid(TDM1& dm, int qualifyid) {
    kLinks.delete_with_parent(dm, qualifyid);
}

void delete_db_qualify_api_with_apikey(TDM1& dm, const QString& apikey) {
    kLinks.delete_with_apikey(dm, apikey);
}

int count_db_qualify_api_with_qualifyid(TDM1& dm, int qualifyid) {
    return kLinks.count_with_parent(dm, qualifyid);
}

void update_db_qualify_api_aktiv(TDM1& dm, int id, bool aktiv) {
    kLinks.update_aktiv(dm, id, aktiv);
}

QString get_db_qualify_api_apikey(TDM1& dm, int id) {
    return kLinks.apikey(dm, id);
}

QString get_db_qualify_api_gruppenkuerzel(TDM1& dm, int id) {
    return kLinks.gruppenkuerzel(dm, id);
}

void load_db_qualify_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes spec;
    spec.query = &TDM1::qry_qualify;
    spec.kind = dsQUALIFY;
    spec.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        data.Fqualifyid = row.value(QStringLiteral("ID")).toInt();
    };
    spec.group_links = &load_db_qualify_api_nodes;
    spec.output_links = TOutputLinks::None;
    spec.actionlist_links = false;
    load_source_nodes(dm, tree, folder, iow_show, spec);
}

void load_db_qualify_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int qualifyid) {
    TGroupLinks spec =
        group_links(kLinks.table, kLinks.parent_column, QStringLiteral("ORDER BY APIKEY, GRUPPENKUERZEL"),
                    dsQUALIFY, &TTreeDataClass::Fqualifyid);
    spec.has_delay = false;
    load_group_link_nodes(dm, tree, node, qualifyid, spec);
}
