#include "admin/db/unit_db_telnet.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"

#include <QSqlRecord>

namespace {

const TDbTable kTelnet{QStringLiteral("telnet")};
const TDbTable kLinks{QStringLiteral("api_telnet"), QStringLiteral("TELNETID")};

TDbColumns telnet_columns(const QString& identifier, const QString& bezeichnung, const QString& regex,
                          bool aktiv) {
    return {{QStringLiteral("BEZEICHNUNG"), bezeichnung},
            {QStringLiteral("IDENTIFIER"), identifier},
            {QStringLiteral("REGEX"), regex},
            {QStringLiteral("AKTIV"), aktiv}};
}

} // namespace

int insert_db_telnet(TDM1& dm, const QString& identifier, const QString& bezeichnung, const QString& regex,
                     bool aktiv) {
    return kTelnet.insert(dm, telnet_columns(identifier, bezeichnung, regex, aktiv));
}

void update_db_telnet(TDM1& dm, int id, const QString& identifier, const QString& bezeichnung, bool aktiv,
                      const QString& regex) {
    kTelnet.update(dm, id, telnet_columns(identifier, bezeichnung, regex, aktiv));
}

void delete_db_telnet(TDM1& dm, int id) {
    kTelnet.delete_id(dm, id);
}

void update_db_telnet_aktiv(TDM1& dm, int id, bool aktiv) {
    kTelnet.update_aktiv(dm, id, aktiv);
}

int insert_db_telnet_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                         const QString& nachricht, int delay, int telnetid) {
    return kLinks.insert_group_link(dm, apikey, gruppenkuerzel, nachricht, telnetid, delay);
}

void update_db_telnet_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                          const QString& nachricht, int id, int delay) {
    kLinks.update_group_link(dm, id, apikey, gruppenkuerzel, nachricht, delay);
}

void delete_db_telnet_api(TDM1& dm, int id) {
    kLinks.delete_id(dm, id);
}

void delete_db_telnet_api_with_telnetid(TDM1& dm, int telnetid) {
    kLinks.delete_with_parent(dm, telnetid);
}

void delete_db_telnet_api_with_apikey(TDM1& dm, const QString& apikey) {
    kLinks.delete_with_apikey(dm, apikey);
}

int count_db_telnet_api_with_telnetid(TDM1& dm, int telnetid) {
    return kLinks.count_with_parent(dm, telnetid);
}

void update_db_telnet_api_aktiv(TDM1& dm, int id, bool aktiv) {
    kLinks.update_aktiv(dm, id, aktiv);
}

QString get_db_telnet_api_apikey(TDM1& dm, int id) {
    return kLinks.apikey(dm, id);
}

QString get_db_telnet_api_gruppenkuerzel(TDM1& dm, int id) {
    return kLinks.gruppenkuerzel(dm, id);
}

void load_db_telnet_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes spec;
    spec.query = &TDM1::qry_telnet;
    spec.kind = dsTELNET;
    spec.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        data.Ftelnetid = row.value(QStringLiteral("ID")).toInt();
        data.Fidentifier = tree_short_string(row.value(QStringLiteral("IDENTIFIER")));
        data.Fregex = tree_short_string(row.value(QStringLiteral("REGEX")));
    };
    spec.group_links = &load_db_telnet_api_nodes;
    load_source_nodes(dm, tree, folder, iow_show, spec);
}

void load_db_telnet_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int telnetid) {
    TGroupLinks spec =
        group_links(kLinks.table, kLinks.parent_column, QStringLiteral("ORDER BY APIKEY, GRUPPENKUERZEL"),
                    dsTELNET, &TTreeDataClass::Ftelnetid);
    load_group_link_nodes(dm, tree, node, telnetid, spec);
}
