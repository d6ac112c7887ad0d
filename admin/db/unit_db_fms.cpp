#include "admin/db/unit_db_fms.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "admin/db/zuordnung_data.h"

#include <QSqlRecord>

namespace {

const TDbTable kFms{QStringLiteral("fms")};
const TDbTable kLinks{QStringLiteral("api_fms"), QStringLiteral("FMSID")};
const TDbTable kRemote{QStringLiteral("remote_fms")};

TDbColumns fms_columns(const QString& kennung, const QString& issi, const QString& bezeichnung,
                       int checkretrywait, int checkinterval, bool aktiv, int typ, const QString& status,
                       const QString& regex) {
    return {{QStringLiteral("BEZEICHNUNG"), bezeichnung},
            {QStringLiteral("KENNUNG"), kennung},
            {QStringLiteral("ISSI"), issi},
            {QStringLiteral("REGEX"), regex},
            {QStringLiteral("STATUS"), status},
            {QStringLiteral("AKTIV"), aktiv},
            {QStringLiteral("TYP"), typ},
            {QStringLiteral("CHECKINTERVAL"), checkinterval},
            {QStringLiteral("CHECKRETRYWAIT"), checkretrywait}};
}

} // namespace

int insert_db_fms(TDM1& dm, const QString& kennung, const QString& issi, const QString& bezeichnung,
                  int checkretrywait, int checkinterval, bool aktiv, int typ, const QString& status,
                  const QString& regex) {
    return kFms.insert(dm, fms_columns(kennung, issi, bezeichnung, checkretrywait, checkinterval, aktiv, typ,
                                       status, regex));
}

void update_db_fms(TDM1& dm, int id, const QString& kennung, const QString& issi, const QString& bezeichnung,
                   int checkretrywait, int checkinterval, bool aktiv, int typ, const QString& status,
                   const QString& regex) {
    kFms.update(
        dm, id,
        fms_columns(kennung, issi, bezeichnung, checkretrywait, checkinterval, aktiv, typ, status, regex));
}

void delete_db_fms(TDM1& dm, int id) {
    kFms.delete_id(dm, id);
}

void update_db_fms_aktiv(TDM1& dm, int id, bool aktiv) {
    kFms.update_aktiv(dm, id, aktiv);
}

int insert_db_fms_api(TDM1& dm, const TZuordnungData& data) {
    return kLinks.insert(dm, vehicle_link_columns(data) + TDbColumns{{kLinks.parent_column, data.fmsid},
                                                                     {QStringLiteral("AKTIV"), data.aktiv}});
}

bool update_db_fms_api(TDM1& dm, const TZuordnungData& data, int id) {
    return kLinks
        .update(dm, id, vehicle_link_columns(data) + TDbColumns{{QStringLiteral("DELAY"), data.delay}})
        .has_value();
}

void delete_db_fms_api_with_fmsid(TDM1& dm, int fmsid) {
    kLinks.delete_with_parent(dm, fmsid);
}

void delete_db_fms_api(TDM1& dm, int id) {
    kLinks.delete_id(dm, id);
}

void delete_db_fms_api_with_apikey(TDM1& dm, const QString& apikey) {
    kLinks.delete_with_apikey(dm, apikey);
}

void delete_db_fms_remote_with_apikey(TDM1& dm, const QString& apikey) {
    kRemote.delete_with_apikey(dm, apikey);
}

int count_db_fms_api_with_fmsid(TDM1& dm, int fmsid) {
    return kLinks.count_with_parent(dm, fmsid);
}

int count_db_fms_api_with_apikey_kennung_opta(TDM1& dm, const QString& apikey, const QString& kennung,
                                              const QString& opta) {
    return db_count_rows(dm, kLinks.failure, kLinks.table,
                         {{QStringLiteral("APIKEY"), apikey},
                          {QStringLiteral("KENNUNG"), kennung},
                          {QStringLiteral("OPTA"), opta}});
}

void update_db_fms_api_aktiv(TDM1& dm, int id, bool aktiv) {
    kLinks.update_aktiv(dm, id, aktiv);
}

QString get_db_fms_api_apikey(TDM1& dm, int id) {
    return kLinks.apikey(dm, id);
}

QString get_db_fms_api_gruppenkuerzel(TDM1& dm, int id) {
    return kLinks.gruppenkuerzel(dm, id);
}

QString get_db_fms_api_kennung(TDM1& dm, int id) {
    return kLinks.text_by_id(dm, QStringLiteral("KENNUNG"), id);
}

QString get_db_fms_api_opta(TDM1& dm, int id) {
    return kLinks.text_by_id(dm, QStringLiteral("OPTA"), id);
}

QString get_db_fms_api_issi(TDM1& dm, int id) {
    return kLinks.text_by_id(dm, QStringLiteral("ISSI"), id);
}

void load_db_fms_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes spec;
    spec.query = &TDM1::qry_fms;
    spec.kind = dsFMS;
    spec.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        data.Ffms_id = row.value(QStringLiteral("ID")).toInt();
        data.Ffms_kennung = tree_short_string(row.value(QStringLiteral("KENNUNG")));
        data.Ffms_issi = tree_short_string(row.value(QStringLiteral("ISSI")));
        data.Ffms_typ = row.value(QStringLiteral("TYP")).toInt();
        data.Ffms_status = tree_short_string(row.value(QStringLiteral("STATUS")));
        data.Fregex = tree_short_string(row.value(QStringLiteral("REGEX")));
        data.Fcheckinterval = row.value(QStringLiteral("CHECKINTERVAL")).toInt();
        data.Fcheckretrywait = row.value(QStringLiteral("CHECKRETRYWAIT")).toInt();
    };
    spec.group_links = &load_db_fms_api_nodes;
    load_source_nodes(dm, tree, folder, iow_show, spec);
}

void load_db_fms_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int fmsid) {
    TGroupLinks spec =
        group_links(kLinks.table, kLinks.parent_column, QStringLiteral("ORDER BY APIKEY, KENNUNG"), dsFMS,
                    &TTreeDataClass::Ffms_id);
    spec.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        const QString kennung = row.value(QStringLiteral("KENNUNG")).toString();
        data.Ffms_kennung = tree_short_string(kennung);
        if (data.Fgruppenkuerzel.isEmpty())
            data.Fbezeichnung = QStringLiteral("%1 [%2] [%3]")
                                    .arg(get_kdnr_from_apikey(row.value(QStringLiteral("APIKEY")).toString()),
                                         kennung, row.value(QStringLiteral("OPTA")).toString());
    };
    load_group_link_nodes(dm, tree, node, fmsid, spec);
}
