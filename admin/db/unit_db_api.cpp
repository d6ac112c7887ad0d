/*
 * Writes and reads API keys, their alarm groups and their vehicles with bound SQL statements on
 * the data module's connection. The inserts and the key delete rerun qry_api_keys afterwards. The
 * group update, both deletes by group or key and the vehicle delete do not. check_db_api_kuerzel
 * reconciles a group's stored name with the given one. count_db_group_links asks every key link
 * table of the database schema how many rows use one group.
 */
#include "admin/db/unit_db_api.h"

#include "admin/db/db_routine.h"
#include "admin/db/dm1.h"

#include "common/schema/link_tables.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// Bind names reused across the key and group statements.
const QString kApikey = QStringLiteral(":APIKEY");
const QString kKuerzel = QStringLiteral(":GRUPPENKUERZEL");
const QString kName = QStringLiteral(":GRUPPENNAME");

} // namespace

bool insert_db_api_keys(TDM1& dm, const QString& apikey, const QString& kdnr) {
    const bool ok = db_write(dm, TDbFailure::Prefixed,
                             QStringLiteral("INSERT INTO api_keys (APIKEY, KDNR) VALUES (:APIKEY, :KDNR)"),
                             {{kApikey, apikey}, {QStringLiteral(":KDNR"), kdnr}});
    // Runs whether or not the insert succeeded.
    dm.qry_api_keys.requery();
    return ok;
}

bool delete_db_api_keys(TDM1& dm, const QString& apikey) {
    // Both results are stored before they are combined, so a failed group delete does not skip the
    // key delete, as a short-circuiting && would.
    const bool groups =
        db_write(dm, TDbFailure::Prefixed, QStringLiteral("DELETE FROM api_kuerzel WHERE APIKEY = :APIKEY"),
                 {{kApikey, apikey}});
    const bool key =
        db_write(dm, TDbFailure::Prefixed, QStringLiteral("DELETE FROM api_keys WHERE APIKEY = :APIKEY"),
                 {{kApikey, apikey}});
    dm.qry_api_keys.requery();
    return groups && key;
}

bool exists_db_api_keys_with_kdnr(TDM1& dm, const QString& kdnr) {
    // db_count counts the selected rows, so any match gives true.
    return db_count(dm, QStringLiteral("SELECT * FROM api_keys WHERE KDNR = :KDNR"),
                    {{QStringLiteral(":KDNR"), kdnr}}) > 0;
}

int insert_db_api_kuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                          const QString& gruppenname) {
    const int id = db_insert(dm, TDbFailure::Prefixed,
                             QStringLiteral("INSERT INTO api_kuerzel (APIKEY, GRUPPENKUERZEL, GRUPPENNAME) "
                                            "VALUES (:APIKEY, :GRUPPENKUERZEL, :GRUPPENNAME)"),
                             {{kApikey, apikey}, {kKuerzel, gruppenkuerzel}, {kName, gruppenname}});
    // Requeried so the key grid shows the new group; the ID is read before that.
    dm.qry_api_keys.requery();
    return id;
}

bool check_db_api_kuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                          const QString& gruppenname) {
    QSqlQuery& query =
        db_select(dm,
                  QStringLiteral("SELECT * FROM api_kuerzel WHERE APIKEY = :APIKEY AND GRUPPENKUERZEL = "
                                 ":GRUPPENKUERZEL"),
                  {{kApikey, apikey}, {kKuerzel, gruppenkuerzel}});
    // Reads every row to count duplicates, but keeps only the first row's name.
    int rows = 0;
    QString stored;
    while (query.next()) {
        if (++rows == 1)
            stored = query.value(QStringLiteral("GRUPPENNAME")).toString();
    }
    query.finish();
    // Zero rows, or two and more, both give false, and nothing is written then.
    if (rows != 1)
        return false;
    // The update's result does not change the answer, which is true once exactly one row matched.
    if (stored != gruppenname)
        update_db_api_kuerzel(dm, apikey, gruppenkuerzel, gruppenname);
    return true;
}

bool update_db_api_kuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel,
                           const QString& gruppenname) {
    return db_write(
        dm, TDbFailure::Prefixed,
        QStringLiteral("UPDATE api_kuerzel SET GRUPPENNAME = :GRUPPENNAME WHERE APIKEY = :APIKEY AND "
                       "GRUPPENKUERZEL = :GRUPPENKUERZEL"),
        {{kName, gruppenname}, {kApikey, apikey}, {kKuerzel, gruppenkuerzel}});
}

bool delete_db_api_kuerzel(TDM1& dm, const QString& apikey, const QString& gruppenkuerzel) {
    return db_write(dm, TDbFailure::Prefixed,
                    QStringLiteral("DELETE FROM api_kuerzel WHERE APIKEY = :APIKEY AND GRUPPENKUERZEL = "
                                   ":GRUPPENKUERZEL"),
                    {{kApikey, apikey}, {kKuerzel, gruppenkuerzel}});
}

int insert_db_remote_fms(TDM1& dm, const QString& apikey, const QString& kennung, const QString& opta,
                         const QString& bezeichnung, const QString& issi) {
    // The binds are named, so their order need not follow the column list.
    const int id =
        db_insert(dm, TDbFailure::Prefixed,
                  QStringLiteral("INSERT INTO remote_fms (APIKEY, KENNUNG, OPTA, ISSI, BEZEICHNUNG) "
                                 "VALUES (:APIKEY, :KENNUNG, :OPTA, :ISSI, :BEZEICHNUNG)"),
                  {{kApikey, apikey},
                   {QStringLiteral(":KENNUNG"), kennung},
                   {QStringLiteral(":OPTA"), opta},
                   {QStringLiteral(":ISSI"), issi},
                   {QStringLiteral(":BEZEICHNUNG"), bezeichnung}});
    dm.qry_api_keys.requery();
    return id;
}

bool delete_db_remote_fms_with_apikey(TDM1& dm, const QString& apikey) {
    return db_write(dm, TDbFailure::Prefixed, QStringLiteral("DELETE FROM remote_fms WHERE APIKEY = :APIKEY"),
                    {{kApikey, apikey}});
}

std::vector<TGroupLinkCount> count_db_group_links(TDM1& dm, const QString& apikey,
                                                  const QString& gruppenkuerzel) {
    // The false argument fetches the named connection without opening it.
    const QSqlDatabase db = QSqlDatabase::database(dm.connection_name(), false);
    std::vector<TGroupLinkCount> counts;
    for (const TApiKeyLinkTable& link : apikey_link_tables) {
        const QString table = QLatin1String(link.table);
        // QSqlDatabase::record gives an empty record for a table that does not exist, so a missing
        // table is skipped like one without GRUPPENKUERZEL.
        if (table == QStringLiteral("api_kuerzel") ||
            !db.record(table).contains(QStringLiteral("GRUPPENKUERZEL")))
            continue;
        // For example, two matching rows in one linking table give {table, 2}. Tables with no
        // matching rows still appear, with 0.
        counts.push_back(
            {table,
             db_count(
                 dm,
                 QStringLiteral("SELECT GRUPPENKUERZEL FROM %1 WHERE APIKEY = :w_APIKEY AND GRUPPENKUERZEL = "
                                ":w_GRUPPENKUERZEL")
                     .arg(table),
                 {{QStringLiteral(":w_APIKEY"), apikey},
                  {QStringLiteral(":w_GRUPPENKUERZEL"), gruppenkuerzel}})});
    }
    return counts;
}
