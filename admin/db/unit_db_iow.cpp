#include "admin/db/unit_db_iow.h"

#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_loaders.h"
#include "common/schema/db_values.h"

#include <QSqlRecord>

namespace {

const TDbTable kIow{QStringLiteral("iow")};
const TDbTable kInputLinks{QStringLiteral("api_iow_in"), QStringLiteral("IOWID")};
const TDbTable kOutputLinks{QStringLiteral("api_iow_out")};

TDbColumns iow_columns(const QString& serialnumber, const QString& port, int timeout, int ondelay,
                       bool invertiert, bool aktiv) {
    return {{QStringLiteral("SERIALNUMBER"), serialnumber},
            {QStringLiteral("PORT"), port},
            {QStringLiteral("TIMEOUT"), timeout},
            {QStringLiteral("INVERTIERT"), invertiert},
            {QStringLiteral("AKTIV"), aktiv},
            {QStringLiteral("ONDELAY"), ondelay}};
}

} // namespace

int insert_db_iow(TDM1& dm, const QString& serialnumber, const QString& port, int timeout, int ondelay,
                  bool invertiert, bool aktiv) {
    return kIow.insert(dm, iow_columns(serialnumber, port, timeout, ondelay, invertiert, aktiv));
}

void update_db_iow(TDM1& dm, int id, const QString& serialnumber, const QString& port, int timeout,
                   int ondelay, bool invertiert, bool aktiv) {
    kIow.update(dm, id, iow_columns(serialnumber, port, timeout, ondelay, invertiert, aktiv));
}

void delete_db_iow(TDM1& dm, int id) {
    kIow.delete_id(dm, id);
}

void update_db_iow_aktiv(TDM1& dm, int id, bool aktiv) {
    kIow.update_aktiv(dm, id, aktiv);
}

int insert_db_iow_in_api(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                         const QString& nachricht, int iowid, int delay) {
    return kInputLinks.insert_group_link(dm, apikey, gruppenkuerzel, nachricht, iowid, delay);
}

void update_db_iow_in_api(TDM1& dm, int id, const QString& apikey, const QString& gruppenkuerzel,
                          const QString& nachricht, int delay) {
    kInputLinks.update_group_link(dm, id, apikey, gruppenkuerzel, nachricht, delay);
}

void delete_db_iow_in_api(TDM1& dm, int id) {
    kInputLinks.delete_id(dm, id);
}

void delete_db_iow_in_api_with_iowid(TDM1& dm, int iowid) {
    kInputLinks.delete_with_parent(dm, iowid);
}

void delete_db_iow_in_api_with_apikey(TDM1& dm, const QString& apikey) {
    kInputLinks.delete_with_apikey(dm, apikey);
}

int count_db_iow_in_api_with_iowid(TDM1& dm, int iowid) {
    return kInputLinks.count_with_parent(dm, iowid);
}

void update_db_iow_in_api_aktiv(TDM1& dm, int id, bool aktiv) {
    kInputLinks.update_aktiv(dm, id, aktiv);
}

QString get_db_iow_in_api_apikey(TDM1& dm, int id) {
    return kInputLinks.apikey(dm, id);
}

QString get_db_iow_in_api_gruppenkuerzel(TDM1& dm, int id) {
    return kInputLinks.gruppenkuerzel(dm, id);
}

int insert_db_iow_out_api(TDM1& dm, const QString& serialnumber, const QString& port, int holdtime,
                          const QString& alarmfrom, int alarmfromid) {
    return kOutputLinks.insert(dm, {{QStringLiteral("SERIALNUMBER"), serialnumber},
                                    {QStringLiteral("PORT"), port},
                                    {QStringLiteral("HOLDTIME"), holdtime},
                                    {QStringLiteral("ALARMFROM"), alarmfrom},
                                    {QStringLiteral("ALARMFROMID"), alarmfromid}});
}

void update_db_iow_out_api(TDM1& dm, int id, const QString& serialnumber, const QString& port, int holdtime,
                           bool invertiert) {
    kOutputLinks.update(dm, id,
                        {{QStringLiteral("SERIALNUMBER"), serialnumber},
                         {QStringLiteral("PORT"), port},
                         {QStringLiteral("HOLDTIME"), holdtime},
                         {QStringLiteral("INVERTIERT"), invertiert}});
}

void delete_db_iow_out_api(TDM1& dm, int id) {
    kOutputLinks.delete_id(dm, id);
}

void update_db_iow_out_api_aktiv(TDM1& dm, int id, bool aktiv) {
    kOutputLinks.update_aktiv(dm, id, aktiv);
}

void load_db_iow_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    TSourceNodes spec;
    spec.query = &TDM1::qry_iow;
    spec.kind = dsIOW_INPUT;
    spec.fill = [](const QSqlRecord& row, TTreeDataClass& data) {
        data.Fqualifyid = row.value(QStringLiteral("ID")).toInt();
        data.Fiow_serialnumber = tree_short_string(row.value(QStringLiteral("SERIALNUMBER")));
        data.Fiow_port = tree_short_string(row.value(QStringLiteral("PORT")));
        data.Fiow_holdtime = row.value(QStringLiteral("TIMEOUT")).toInt();
        data.Fiow_inverted = db_bool(row.value(QStringLiteral("INVERTIERT")));
        data.Fiow_on_delay = row.value(QStringLiteral("ONDELAY")).toInt();
    };
    spec.group_links = &load_db_iow_in_api_nodes;
    spec.output_links = TOutputLinks::Always;
    load_source_nodes(dm, tree, folder, iow_show, spec);
}

void load_db_iow_in_api_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int iowid) {
    TGroupLinks spec = group_links(kInputLinks.table, kInputLinks.parent_column,
                                   QStringLiteral("ORDER BY APIKEY, GRUPPENKUERZEL"), dsIOW_INPUT,
                                   &TTreeDataClass::Fqualifyid);
    spec.fill = [](const QSqlRecord&, TTreeDataClass& data) { data.Fapikey.clear(); };
    load_group_link_nodes(dm, tree, node, iowid, spec);
}
