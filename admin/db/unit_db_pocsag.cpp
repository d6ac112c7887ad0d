#include "admin/db/unit_db_pocsag.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"

#include <QSqlRecord>

namespace {

const TDbTable kPocsag{QStringLiteral("pocsag")};
const TDbTable kLinks{QStringLiteral("api_pocsag"), QStringLiteral("POCSAGID")};

TDbColumns pocsag_columns(const QString& bezeichnung, const QString& ric, const QString& sub,
                          const QString& regex, int expressalarm, int checkinterval, int checkretrywait,
                          int sonderfall, bool aktiv) {
    return {{QStringLiteral("BEZEICHNUNG"), bezeichnung},
            {QStringLiteral("RIC"), ric},
            {QStringLiteral("SUB"), sub},
            {QStringLiteral("EXPRESSALARM"), expressalarm},
            {QStringLiteral("REGEX"), regex},
            {QStringLiteral("AKTIV"), aktiv},
            {QStringLiteral("CHECKINTERVAL"), checkinterval},
            {QStringLiteral("CHECKRETRYWAIT"), checkretrywait},
            {QStringLiteral("SONDERFALL"), sonderfall}};
}

} // namespace

int insert_db_pocsag(TDM1& dm, const QString& bezeichnung, const QString& ric, const QString& sub,
                     const QString& regex, int expressalarm, int checkinterval, int checkretrywait,
                     int sonderfall, bool aktiv) {
    return kPocsag.insert(dm, pocsag_columns(bezeichnung, ric, sub, regex, expressalarm, checkinterval,
                                             checkretrywait, sonderfall, aktiv));
}

void update_db_pocsag(TDM1& dm, int id, const QString& bezeichnung, const QString& ric, const QString& sub,
                      const QString& regex, int expressalarm, int checkinterval, int checkretrywait,
                      int sonderfall, bool aktiv) {
    kPocsag.update(dm, id,
                   pocsag_columns(bezeichnung, ric, sub, regex, expressalarm, checkinterval, checkretrywait,
                                  sonderfall, aktiv));
}

void delete_db_pocsag(TDM1& dm, int id) {
    kPocsag.delete_id(dm, id);
}

void update_db_pocsag_aktiv(TDM1& dm, int id, bool aktiv) {
    kPocsag.update_aktiv(dm, id, aktiv);
}

int insert_db_pocsag_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                         const QString& nachricht, int pocsagid, int delay) {
    return kLinks.insert_group_link(dm, apikey, gruppenkuerzel, nachricht, pocsagid, delay);
}

void update_db_pocsag_api(TDM1& dm, int id, const QString& apikey, const QString& gruppenkuerzel,
                          const QString& nachricht, int delay) {
    kLinks.update_group_link(dm, id, apikey, gruppenkuerzel, nachricht, delay);
}

void delete_db_pocsag_api_with_pocsagid(TDM1& dm, int ricid) {
    kLinks.delete_with_parent(dm, ricid);
}

void delete_db_pocsag_api(TDM1& dm, int id) {
    kLinks.delete_id(dm, id);
}

void delete_db_pocsag_api_with_apikey(TDM1& dm, const QString& apikey) {
    kLinks.delete_with_apikey(dm, apikey);
}

int count_db_pocsag_api_with_pocsagid(TDM1& dm, int pocsagid) {
    return kLinks.count_with_parent(dm, pocsagid);
}

int count_db_pocsag_api_with_gruppenkuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel) {
    return kLinks.count_with_gruppenkuerzel(dm, apikey, gruppenkuerzel);
}

void update_db_pocsag_api_aktiv(TDM1& dm, int id, bool aktiv) {
    kLinks.update_aktiv(dm, id, aktiv);
}

QString get_db_pocsag_api_apikey(TDM1& dm, int id) {
    return kLinks.apikey(dm, id);
}

QString get_db_pocsag_api_gruppenkuerzel(TDM1& dm, int id) {
    return kLinks.gruppenkuerzel(dm, id);
}

void load_db_pocsag_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes spec;
    spec.query = &TDM1::qry_pocsag;
    spec.kind = dsPOCSAG;
    spec.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        data.Fricid = row.value(QStringLiteral("ID")).toInt();
        data.Fric = tree_short_string(row.value(QStringLiteral("RIC")));
        data.Fsub = tree_short_string(row.value(QStringLiteral("SUB")));
        data.Fexpressalarm = row.value(QStringLiteral("EXPRESSALARM")).toInt();
        data.Fsonderfall = row.value(QStringLiteral("SONDERFALL")).toInt();
        data.Fregex = tree_short_string(row.value(QStringLiteral("REGEX")));
        data.Fcheckinterval = row.value(QStringLiteral("CHECKINTERVAL")).toInt();
        data.Fcheckretrywait = row.value(QStringLiteral("CHECKRETRYWAIT")).toInt();
    };
    spec.group_links = &load_db_pocsag_api_nodes;
    load_source_nodes(dm, tree, folder, iow_show, spec);
}

void load_db_pocsag_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int pocsagid) {
    TGroupLinks spec =
        group_links(kLinks.table, kLinks.parent_column, QStringLiteral("ORDER BY APIKEY, GRUPPENKUERZEL"),
                    dsPOCSAG, &TTreeDataClass::Fricid);
    load_group_link_nodes(dm, tree, node, pocsagid, spec);
}
