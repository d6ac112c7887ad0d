#include "admin/db/unit_db_zvei.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"

#include <QSqlRecord>

namespace {

const TDbTable kZvei{QStringLiteral("zvei")};
const TDbTable kLinks{QStringLiteral("api_zvei"), QStringLiteral("ZVEIID")};

TDbColumns zvei_columns(const QString& zvei, const QString& zvei_sirene, const QString& bezeichnung,
                        bool aktiv) {
    return {{QStringLiteral("BEZEICHNUNG"), bezeichnung},
            {QStringLiteral("ZVEI"), zvei},
            {QStringLiteral("ZVEI_SIRENE"), zvei_sirene},
            {QStringLiteral("AKTIV"), aktiv}};
}

} // namespace

int insert_db_zvei(TDM1& dm, const QString& zvei, const QString& zvei_sirene, const QString& bezeichnung,
                   bool aktiv) {
    return kZvei.insert(dm, zvei_columns(zvei, zvei_sirene, bezeichnung, aktiv));
}

void update_db_zvei(TDM1& dm, int id, const QString& zvei, const QString& zvei_sirene,
                    const QString& bezeichnung, bool aktiv) {
    kZvei.update(dm, id, zvei_columns(zvei, zvei_sirene, bezeichnung, aktiv));
}

void delete_db_zvei(TDM1& dm, int id) {
    kZvei.delete_id(dm, id);
}

void update_db_zvei_aktiv(TDM1& dm, int id, bool aktiv) {
    kZvei.update_aktiv(dm, id, aktiv);
}

int insert_db_zvei_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                       const QString& nachricht, const QString& filter, int zveiid, int delay) {
    return kLinks.insert(dm, group_link_columns(apikey, gruppenkuerzel, nachricht) +
                                 TDbColumns{{QStringLiteral("FILTER"), filter},
                                            {kLinks.parent_column, zveiid},
                                            {QStringLiteral("DELAY"), delay}});
}

bool update_db_zvei_api(TDM1& dm, int id, const QString& apikey, const QString& gruppenkuerzel,
                        const QString& nachricht, const QString& filter, int delay) {
    return kLinks
        .update(dm, id,
                group_link_columns(apikey, gruppenkuerzel, nachricht) +
                    TDbColumns{{QStringLiteral("FILTER"), filter}, {QStringLiteral("DELAY"), delay}})
        .has_value();
}

void delete_db_zvei_api_with_zveiid(TDM1& dm, int zveiid) {
    kLinks.delete_with_parent(dm, zveiid);
}

void delete_db_zvei_api(TDM1& dm, int id) {
    kLinks.delete_id(dm, id);
}

void delete_db_zvei_api_with_apikey(TDM1& dm, const QString& apikey) {
    kLinks.delete_with_apikey(dm, apikey);
}

int count_db_zvei_api_with_zveiid(TDM1& dm, int zveiid) {
    return kLinks.count_with_parent(dm, zveiid);
}

int count_db_zvei_api_with_gruppenkuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel) {
    return kLinks.count_with_gruppenkuerzel(dm, apikey, gruppenkuerzel);
}

void update_db_zvei_api_aktiv(TDM1& dm, int id, bool aktiv) {
    kLinks.update_aktiv(dm, id, aktiv);
}

QString get_db_zvei_api_apikey(TDM1& dm, int id) {
    return kLinks.apikey(dm, id);
}

QString get_db_zvei_api_gruppenkuerzel(TDM1& dm, int id) {
    return kLinks.gruppenkuerzel(dm, id);
}

void load_db_zvei_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes spec;
    spec.query = &TDM1::qry_zvei;
    spec.kind = dsZVEI;
    spec.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        data.Fzveiid = row.value(QStringLiteral("ID")).toInt();
        data.Fzvei = tree_short_string(row.value(QStringLiteral("ZVEI")));
        data.Fzvei_sirene = tree_short_string(row.value(QStringLiteral("ZVEI_SIRENE")));
    };
    spec.group_links = &load_db_zvei_api_nodes;
    load_source_nodes(dm, tree, folder, iow_show, spec);
}

void load_db_zvei_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int zveiid) {
    TGroupLinks spec =
        group_links(kLinks.table, kLinks.parent_column, QStringLiteral("ORDER BY APIKEY, GRUPPENKUERZEL"),
                    dsZVEI, &TTreeDataClass::Fzveiid);
    spec.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        data.Ffilter = row.value(QStringLiteral("FILTER")).toString();
    };
    load_group_link_nodes(dm, tree, node, zveiid, spec);
}
