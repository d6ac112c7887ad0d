#include "admin/db/unit_db_texterkennung.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

namespace {

const TDbTable kTexterkennung{QStringLiteral("texterkennung"), QString(), TDbFailure::Silent};
const TDbTable kLinks{QStringLiteral("api_texterkennung"), QStringLiteral("TEXTERKENNUNGID"),
                      TDbFailure::Silent};
const QString kTv = QStringLiteral("TEXTVERARBEITUNGID");

TDbColumns texterkennung_columns(const TTexterkennungData& data) {
    return {{QStringLiteral("BEZEICHNUNG"), data.bezeichnung}, {QStringLiteral("TYPID"), data.typid},
            {QStringLiteral("SEARCHTEXT"), data.searchtext},   {QStringLiteral("REGEX"), data.regex},
            {QStringLiteral("ERSETZEN"), data.ersetzen},       {QStringLiteral("AKTIV"), data.aktiv}};
}

} // namespace

void update_db_texterkennung(TDM1& dm, const TTexterkennungData& data) {
    kTexterkennung.update(dm, data.id, texterkennung_columns(data));
}

int insert_db_texterkennung(TDM1& dm, const TTexterkennungData& data) {
    return kTexterkennung.insert(dm, texterkennung_columns(data));
}

void delete_db_texterkennung(TDM1& dm, int id) {
    kTexterkennung.delete_id(dm, id);
}

void update_db_texterkennung_aktiv(TDM1& dm, int id, bool aktiv) {
    kTexterkennung.update_aktiv(dm, id, aktiv);
}

int insert_db_texterkennung_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                                const QString& nachricht, int texterkennungid, int textverarbeitungid) {
    return kLinks.insert(dm,
                         group_link_columns(apikey, gruppenkuerzel, nachricht) +
                             TDbColumns{{kLinks.parent_column, texterkennungid}, {kTv, textverarbeitungid}});
}

bool update_db_texterkennung_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                                 const QString& nachricht, int id, int textverarbeitungid) {
    return kLinks
        .update(dm, id,
                group_link_columns(apikey, gruppenkuerzel, nachricht) + TDbColumns{{kTv, textverarbeitungid}})
        .has_value();
}

int update_db_texterkennung_api_reset_textverarbeitungid(TDM1& dm, int textverarbeitungid) {
    return db_update_rows(dm, kLinks.failure, kLinks.table, {{kTv, 0}}, {{kTv, textverarbeitungid}})
        .value_or(0);
}

void delete_db_texterkennung_api_with_texterkennungid(TDM1& dm, int texterkennungid) {
    kLinks.delete_with_parent(dm, texterkennungid);
}

void delete_db_texterkennung_api(TDM1& dm, int id) {
    kLinks.delete_id(dm, id);
}

void delete_db_texterkennung_api_with_apikey(TDM1& dm, const QString& apikey) {
    kLinks.delete_with_apikey(dm, apikey);
}

int count_db_texterkennung_api_with_texterkennungid(TDM1& dm, int texterkennungid) {
    return kLinks.count_with_parent(dm, texterkennungid);
}

void update_db_texterkennung_api_aktiv(TDM1& dm, int id, bool aktiv) {
    kLinks.update_aktiv(dm, id, aktiv);
}

QString get_db_texterkennung_api_apikey(TDM1& dm, int id) {
    return kLinks.apikey(dm, id);
}

QString get_db_texterkennung_api_gruppenkuerzel(TDM1& dm, int id) {
    return kLinks.gruppenkuerzel(dm, id);
}

void load_db_texterkennung_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder,
                                 bool iow_show) {
    TSourceNodes spec;
    spec.query = &TDM1::qry_texterkennung;
    spec.kind = dsTE;
    spec.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        data.Fte_searchtext = tree_short_string(row.value(QStringLiteral("SEARCHTEXT")));
        data.Fte_regex = tree_short_string(row.value(QStringLiteral("REGEX")));
        data.Fte_id = row.value(QStringLiteral("ID")).toInt();
        data.Fte_typid = row.value(QStringLiteral("TYPID")).toInt();
        data.Fte_ersetzen = db_bool(row.value(QStringLiteral("ERSETZEN")));
    };
    spec.group_links = &load_db_texterkennung_api_nodes;
    load_source_nodes(dm, tree, folder, iow_show, spec);
}

void load_db_texterkennung_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node,
                                     int texterkennungid) {
    TGroupLinks spec =
        group_links(kLinks.table, kLinks.parent_column, QStringLiteral("ORDER BY APIKEY, GRUPPENKUERZEL"),
                    dsTE, &TTreeDataClass::Fte_id);
    spec.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        data.Ffilter = row.value(QStringLiteral("FILTER")).toString();
        data.Ftv_id = row.value(kTv).toInt();
    };
    load_group_link_nodes(dm, tree, node, texterkennungid, spec);
}
