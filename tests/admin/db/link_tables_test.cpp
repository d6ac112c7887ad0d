// The table routines of every source family on a migrated database file: the link-table shape that
// most families share as one table of cases, then each family's own rules.

#include "admin/db/db_routine.h"
#include "admin/db/dm1.h"
#include "admin/db/table_access.h"
#include "admin/db/tree_data.h"
#include "admin/db/unit_db_battery.h"
#include "admin/db/unit_db_fms.h"
#include "admin/db/unit_db_httptrigger.h"
#include "admin/db/unit_db_iow.h"
#include "admin/db/unit_db_melder.h"
#include "admin/db/unit_db_mqtt.h"
#include "admin/db/unit_db_pocsag.h"
#include "admin/db/unit_db_qualify.h"
#include "admin/db/unit_db_sds.h"
#include "admin/db/unit_db_telnet.h"
#include "admin/db/unit_db_texterkennung.h"
#include "admin/db/unit_db_zvei.h"
#include "admin/db/zuordnung_data.h"
#include "admin_db_fixture.h"
#include "common/schema/database_error.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>
#include <optional>

using namespace schema_test;

namespace {

// Adds a row count per table on top of the migrated-database fixture.
class TableTest : public MigratedAdminDbTest {
protected:
    int count(const QString& table) const {
        // one() returns the result as text, so the count is converted here.
        return one(db, QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }
};

// Builds a link field by field; some families' lambdas use it instead of group_link, so both
// builders go through the same checks.
TZuordnungData link(const QString& apikey, const QString& gruppenkuerzel, const QString& nachricht = {}) {
    TZuordnungData data;
    data.apikey = apikey;
    data.gruppenkuerzel = gruppenkuerzel;
    data.nachricht = nachricht;
    data.aktiv = true;
    return data;
}

// The routines of one link table of the group-link shape.
struct TLinkFamily {
    const char* table;
    const char* parent_column;
    // Only api_iow_in sets this false below, so there a repeated key and group gets a new row.
    bool unique = true;               // a unique index over key, group and parent
    bool logs = true;                 // failures go to the administration log
    std::function<int(TDM1&)> parent; // a new source row through its routine
    // Arguments are key, group, message and parent ID; returns the new link ID, or 0 when refused.
    std::function<int(TDM1&, const QString&, const QString&, const QString&, int)> insert;
    // Replaces key and group of the link with the given ID; the message is not passed and ends up
    // empty.
    std::function<bool(TDM1&, int, const QString&, const QString&)> update;
    std::function<bool(TDM1&, int)> delete_one;
    std::function<bool(TDM1&, int)> delete_with_parent;
    std::function<bool(TDM1&, const QString&)> delete_with_apikey; // none for some families
    // Links of one parent row.
    std::function<int(TDM1&, int)> count;
    std::function<bool(TDM1&, int, bool)> aktiv; // none for MQTT
    const TDbTable* links = nullptr;             // its reader
};

// The link `id` as its table's reader gives it; nothing without such a row.
std::optional<TZuordnungData> read_link(TDM1& dm, const TDbTable& links, int id) {
    // The table name is spliced into the SQL and the ID is bound; the query belongs to dm, not to
    // this function.
    QSqlQuery& query = db_select(dm, QStringLiteral("SELECT * FROM %1 WHERE ID = :ID").arg(links.table),
                                 {{QStringLiteral(":ID"), id}});
    std::optional<TZuordnungData> link;
    // The ID is unique, so at most one row is read and converted by the table's reader.
    if (query.next())
        link = links.read_group_link(query.record());
    // finish() ends the active result so the query can serve the next db_select.
    query.finish();
    return link;
}

// Each entry fills TLinkFamily's fields in declaration order.
std::vector<TLinkFamily> link_families() {
    return {
        {"api_zvei", "ZVEIID", true, true,
         [](TDM1& dm) {
             return insert_db_zvei(
                 dm, TZveiData{.zvei = "12345", .zvei_sirene = "*", .bezeichnung = "Z", .aktiv = true});
         },
         [](TDM1& dm, const QString& k, const QString& g, const QString& n, int p) {
             return insert_db_zvei_api(dm, group_link(k, g, n), p);
         },
         [](TDM1& dm, int id, const QString& k, const QString& g) {
             return update_db_zvei_api(dm, group_link(k, g, ""), id);
         },
         delete_db_zvei_api, delete_db_zvei_api_with_zveiid, delete_db_zvei_api_with_apikey,
         count_db_zvei_api_with_zveiid, update_db_zvei_api_aktiv, &kZveiLinkTable},
        {"api_pocsag", "POCSAGID", true, true,
         [](TDM1& dm) {
             return insert_db_pocsag(
                 dm, TPocsagData{.ric = "1234567", .sub = "*", .bezeichnung = "P", .aktiv = true});
         },
         [](TDM1& dm, const QString& k, const QString& g, const QString& n, int p) {
             return insert_db_pocsag_api(dm, group_link(k, g, n), p);
         },
         [](TDM1& dm, int id, const QString& k, const QString& g) {
             return update_db_pocsag_api(dm, group_link(k, g, ""), id);
         },
         delete_db_pocsag_api, delete_db_pocsag_api_with_pocsagid, delete_db_pocsag_api_with_apikey,
         count_db_pocsag_api_with_pocsagid, update_db_pocsag_api_aktiv, &kPocsagLinkTable},
        {"api_sds", "SDSID", true, true,
         [](TDM1& dm) {
             TSDSData d;
             d.service = d.protocol = d.calling_identity = d.calling_identity_type = "*";
             d.called_identity = d.called_identity_type = d.status = "*";
             return insert_db_sds(dm, d);
         },
         [](TDM1& dm, const QString& k, const QString& g, const QString& n, int p) {
             return insert_db_sds_api(dm, link(k, g, n), p);
         },
         [](TDM1& dm, int id, const QString& k, const QString& g) {
             return update_db_sds_api(dm, link(k, g), id);
         },
         delete_db_sds_api, delete_db_sds_api_with_sdsid, delete_db_sds_api_with_apikey,
         count_db_sds_api_with_sdsid, update_db_sds_api_aktiv, &kSdsLinkTable},
        {"api_fms", "FMSID", true, true,
         [](TDM1& dm) {
             return insert_db_fms(
                 dm,
                 TFmsData{.kennung = "12345678", .bezeichnung = "F", .typ = 2, .status = "3", .aktiv = true});
         },
         [](TDM1& dm, const QString& k, const QString& g, const QString& n, int p) {
             // FMS takes the parent inside the record rather than as an argument.
             TZuordnungData d = link(k, g, n);
             d.parent_id = p;
             return insert_db_fms_api(dm, d);
         },
         [](TDM1& dm, int id, const QString& k, const QString& g) {
             return update_db_fms_api(dm, link(k, g), id);
         },
         delete_db_fms_api, delete_db_fms_api_with_fmsid, delete_db_fms_api_with_apikey,
         count_db_fms_api_with_fmsid, update_db_fms_api_aktiv, &kFmsLinkTable},
        {"api_qualify", "QUALIFYID", true, true,
         [](TDM1& dm) { return insert_db_qualify(dm, {.bezeichnung = "Q", .aktiv = true}); },
         [](TDM1& dm, const QString& k, const QString& g, const QString& n, int p) {
             return insert_db_qualify_api(dm, link(k, g, n), p);
         },
         [](TDM1& dm, int id, const QString& k, const QString& g) {
             return update_db_qualify_api(dm, group_link(k, g, ""), id);
         },
         delete_db_qualify_api, delete_db_qualify_api_with_qualifyid, delete_db_qualify_api_with_apikey,
         count_db_qualify_api_with_qualifyid, update_db_qualify_api_aktiv, &kQualifyLinkTable},
        {"api_iow_in", "IOWID", false, true,
         [](TDM1& dm) { return insert_db_iow(dm, TIowData{.port = "0.1", .dauer = 5, .aktiv = true}); },
         [](TDM1& dm, const QString& k, const QString& g, const QString& n, int p) {
             return insert_db_iow_in_api(dm, group_link(k, g, n), p);
         },
         [](TDM1& dm, int id, const QString& k, const QString& g) {
             return update_db_iow_in_api(dm, group_link(k, g, ""), id);
         },
         delete_db_iow_in_api, delete_db_iow_in_api_with_iowid, delete_db_iow_in_api_with_apikey,
         count_db_iow_in_api_with_iowid, update_db_iow_in_api_aktiv, &kIowInputLinkTable},
        {"api_melder", "MELDERID", true, true,
         [](TDM1& dm) {
             TMelderData d;
             d.kennung = "*";
             d.typ = d.port = 1;
             return insert_db_melder(dm, d);
         },
         [](TDM1& dm, const QString& k, const QString& g, const QString& n, int p) {
             return insert_db_melder_api(dm, link(k, g, n), p);
         },
         [](TDM1& dm, int id, const QString& k, const QString& g) {
             return update_db_melder_api(dm, group_link(k, g, ""), id);
         },
         delete_db_melder_api, delete_db_melder_api_with_melderid, delete_db_melder_api_with_apikey,
         count_db_melder_api_with_melderid, update_db_melder_api_aktiv, &kMelderLinkTable},
        {"api_telnet", "TELNETID", true, true,
         [](TDM1& dm) {
             return insert_db_telnet(dm, {.identifier = "ALARM1", .bezeichnung = "T", .aktiv = true});
         },
         [](TDM1& dm, const QString& k, const QString& g, const QString& n, int p) {
             return insert_db_telnet_api(dm, group_link(k, g, n), p);
         },
         [](TDM1& dm, int id, const QString& k, const QString& g) {
             return update_db_telnet_api(dm, group_link(k, g, ""), id);
         },
         delete_db_telnet_api, delete_db_telnet_api_with_telnetid, delete_db_telnet_api_with_apikey,
         count_db_telnet_api_with_telnetid, update_db_telnet_api_aktiv, &kTelnetLinkTable},
        {"api_httptrigger", "HTTPTRIGGERID", true, true,
         [](TDM1& dm) {
             THttpTriggerData d;
             d.port = "07";
             return insert_db_httptrigger(dm, d);
         },
         [](TDM1& dm, const QString& k, const QString& g, const QString& n, int p) {
             return insert_db_httptrigger_api(dm, link(k, g, n), p);
         },
         [](TDM1& dm, int id, const QString& k, const QString& g) {
             return update_db_httptrigger_api(dm, group_link(k, g, ""), id);
         },
         delete_db_httptrigger_api, delete_db_httptrigger_api_with_httptriggerid,
         delete_db_httptrigger_api_with_apikey, count_db_httptrigger_api_with_httptriggerid,
         update_db_httptrigger_api_aktiv, &kHttpTriggerLinkTable},
        {"api_mqtt", "MQTTID", true, true, [](TDM1& dm) { return insert_db_mqtt(dm, TmqttData{}); },
         [](TDM1& dm, const QString& k, const QString& g, const QString& n, int p) {
             return insert_db_mqtt_api(dm, link(k, g, n), p);
         },
         [](TDM1& dm, int id, const QString& k, const QString& g) {
             return update_db_mqtt_api(dm, group_link(k, g, ""), id);
         },
         delete_db_mqtt_api, delete_db_mqtt_api_with_mqttid, delete_db_mqtt_api_with_apikey,
         count_db_mqtt_api_with_mqttid, nullptr, &kMqttLinkTable},
        {"api_battery", "BATTERYID", true, true,
         [](TDM1& dm) {
             return insert_db_battery(dm, TBatteryData{.bezeichnung = "B", .typ = -20, .aktiv = true});
         },
         [](TDM1& dm, const QString& k, const QString& g, const QString& n, int p) {
             return insert_db_battery_api(dm, link(k, g, n), p);
         },
         [](TDM1& dm, int id, const QString& k, const QString& g) {
             return update_db_battery_api(dm, group_link(k, g, ""), id);
         },
         delete_db_battery_api, delete_db_battery_api_with_batteryid, delete_db_battery_api_with_apikey,
         count_db_battery_api_with_batteryid, update_db_battery_api_aktiv, &kBatteryLinkTable},
        {"api_texterkennung", "TEXTERKENNUNGID", true, false,
         [](TDM1& dm) { return insert_db_texterkennung(dm, TTexterkennungData{}); },
         [](TDM1& dm, const QString& k, const QString& g, const QString& n, int p) {
             return insert_db_texterkennung_api(dm, group_link(k, g, n), p);
         },
         [](TDM1& dm, int id, const QString& k, const QString& g) {
             return update_db_texterkennung_api(dm, group_link(k, g, ""), id);
         },
         delete_db_texterkennung_api, delete_db_texterkennung_api_with_texterkennungid,
         delete_db_texterkennung_api_with_apikey, count_db_texterkennung_api_with_texterkennungid,
         update_db_texterkennung_api_aktiv, &kTexterkennungLinkTable},
    };
}

TEST_F(TableTest, EveryLinkTableStoresCountsSwitchesLooksUpAndDeletesItsLinks) {
    // All families share one database, so IDs from earlier families stay in the tables' sequences.
    for (const TLinkFamily& f : link_families()) {
        SCOPED_TRACE(f.table);
        const QString table = QString::fromLatin1(f.table);
        const int parent = f.parent(dm);
        ASSERT_GT(parent, 0) << admin_log_texts().join('\n').toStdString();
        const int other_parent = parent + 1000; // no such row

        // a carries the message "Alarm"; b and c must get larger IDs in insertion order.
        const int a = f.insert(dm, "KEYA000001", "G1", "Alarm", parent);
        const int b = f.insert(dm, "KEYA000001", "G2", "", parent);
        const int c = f.insert(dm, "KEYB000002", "G1", "", parent);
        ASSERT_GT(a, 0);
        EXPECT_GT(b, a);
        EXPECT_GT(c, b);
        // Flags as 1/0, empty texts as '' (never NULL), the parent's ID in its column.
        EXPECT_EQ(row(table, b, QStringLiteral("AKTIV, quote(NACHRICHT), %1").arg(f.parent_column)),
                  QStringLiteral("1|''|%1").arg(parent));

        const qsizetype lines = admin_log_texts().size();
        const int twice = f.insert(dm, "keya000001", "g1", "", parent); // the text columns ignore case
        // Unique families refuse the duplicate with 0 and log one line if they log; api_iow_in
        // accepts it and it is deleted at once so the count below stays 3.
        if (f.unique) {
            EXPECT_EQ(twice, 0);
            EXPECT_EQ(admin_log_texts().size(), lines + (f.logs ? 1 : 0));
        } else {
            EXPECT_GT(twice, c);
            EXPECT_TRUE(f.delete_one(dm, twice));
        }

        // The three links a, b, c; a parent ID with no row has none.
        EXPECT_EQ(f.count(dm, parent), 3);
        EXPECT_EQ(f.count(dm, other_parent), 0);
        ASSERT_TRUE(read_link(dm, *f.links, c));
        EXPECT_EQ(read_link(dm, *f.links, c)->apikey, "KEYB000002");
        ASSERT_TRUE(read_link(dm, *f.links, b));
        const TZuordnungData second = *read_link(dm, *f.links, b);
        EXPECT_EQ(second.gruppenkuerzel, "G2");
        EXPECT_EQ(second.id, b);
        EXPECT_EQ(second.parent_id, parent);
        EXPECT_TRUE(second.aktiv);
        // An unknown ID gives no record.
        EXPECT_FALSE(read_link(dm, *f.links, 99999));

        // Switching off and back on must show as 0 and then 1 in AKTIV.
        if (f.aktiv) {
            EXPECT_TRUE(f.aktiv(dm, a, false));
            EXPECT_EQ(row(table, a, "AKTIV"), "0");
            EXPECT_TRUE(f.aktiv(dm, a, true));
            EXPECT_EQ(row(table, a, "AKTIV"), "1");
        }
        // The update passes no message, so a's "Alarm" is replaced by ''.
        EXPECT_TRUE(f.update(dm, a, "KEYC000003", "G3"));
        EXPECT_EQ(row(table, a, "APIKEY, GRUPPENKUERZEL, quote(NACHRICHT)"), "KEYC000003|G3|''");

        // Deleting b leaves 2, c goes by its key KEYB000002 leaving 1, and a (now KEYC000003) goes
        // with its parent, leaving the table empty.
        EXPECT_TRUE(f.delete_one(dm, b));
        EXPECT_EQ(f.count(dm, parent), 2);
        EXPECT_TRUE(f.delete_with_apikey(dm, "KEYB000002"));
        EXPECT_EQ(f.count(dm, parent), 1);
        EXPECT_TRUE(f.delete_with_parent(dm, parent));
        EXPECT_EQ(f.count(dm, parent), 0);
        EXPECT_EQ(count(table), 0);
        // The only log line allowed is the refused duplicate's, for unique families that log.
        EXPECT_EQ(admin_log_texts().size(), lines + (f.unique && f.logs ? 1 : 0));
    }
}

// A key and a group longer than a link keeps: every family's writers store them cut to 255
// characters, and its reader gives back exactly the record the writers were given, cut the same way,
// after the insert and after the update.
TEST_F(TableTest, EveryLinkFamilyCutsLongKeysAndGroupsTheSameWayInReaderAndWriter) {
    // Both values are 300 characters, 45 over the 255 that are kept.
    const QString long_key = QStringLiteral("LONG") + QString(296, QLatin1Char('k'));
    const QString long_group = QString(300, QLatin1Char('g'));
    for (const TLinkFamily& f : link_families()) {
        SCOPED_TRACE(f.table);
        const int parent = f.parent(dm);
        ASSERT_GT(parent, 0);
        const int id = f.insert(dm, long_key, long_group, "Alarm", parent);
        ASSERT_GT(id, 0);
        std::optional<TZuordnungData> stored = read_link(dm, *f.links, id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->apikey, long_key.left(255));
        EXPECT_EQ(stored->gruppenkuerzel, long_group.left(255));
        // The cut happens in the stored row too, not only in what the reader returns.
        EXPECT_EQ(row(QString::fromLatin1(f.table), id, "length(APIKEY), length(GRUPPENKUERZEL)"), "255|255");
        TZuordnungData written = group_link(long_key, long_group, "Alarm");
        written.id = id;
        written.parent_id = parent;
        written.aktiv = stored->aktiv;
        // stored_group_link gives the form a written link is expected to take when stored; the
        // reader's record must match it field for field.
        EXPECT_TRUE(stored_group_link(written) == *stored);

        // The appended "2" lies beyond character 255, so the stored values stay as after the
        // insert.
        ASSERT_TRUE(f.update(dm, id, long_key + "2", long_group + "2"));
        stored = read_link(dm, *f.links, id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->apikey, long_key.left(255));
        EXPECT_EQ(stored->gruppenkuerzel, long_group.left(255));
        // What the reader gave, written back, stays as it is.
        ASSERT_TRUE(f.update(dm, id, stored->apikey, stored->gruppenkuerzel));
        EXPECT_EQ(read_link(dm, *f.links, id)->apikey, stored->apikey);
        // Removes this family's link before the next family runs.
        EXPECT_TRUE(f.delete_with_parent(dm, parent));
    }
}

TEST_F(TableTest, TheNewKeyDeletionsRemoveExactlyTheKeysLinks) {
    TMelderData receiver;
    receiver.kennung = "4711";
    receiver.typ = receiver.port = 1;
    const int melder = insert_db_melder(dm, receiver);
    const int battery = insert_db_battery(dm, TBatteryData{.bezeichnung = "Netz", .typ = -20, .aktiv = true});
    THttpTriggerData trigger;
    trigger.port = "12";
    const int http = insert_db_httptrigger(dm, trigger);
    const int mqtt = insert_db_mqtt(dm, TmqttData{});
    const int pocsag =
        insert_db_pocsag(dm, TPocsagData{.ric = "0000001", .sub = "a", .bezeichnung = "P", .aktiv = true});
    // The same group under two keys in five tables.
    for (const char* key : {"KEYA000001", "KEYB000002"}) {
        ASSERT_GT(insert_db_melder_api(dm, group_link(key, "G", ""), melder), 0);
        ASSERT_GT(insert_db_battery_api(dm, group_link(key, "G", ""), battery), 0);
        ASSERT_GT(insert_db_httptrigger_api(dm, group_link(key, "G", ""), http), 0);
        ASSERT_GT(insert_db_mqtt_api(dm, group_link(key, "G", ""), mqtt), 0);
        ASSERT_GT(insert_db_pocsag_api(dm, group_link(key, "G", ""), pocsag), 0);
    }
    // POCSAG's key deletion is left out, so its table shows whether the other deletions reach past
    // their own table.
    delete_db_melder_api_with_apikey(dm, "KEYA000001");
    delete_db_battery_api_with_apikey(dm, "KEYA000001");
    delete_db_httptrigger_api_with_apikey(dm, "KEYA000001");
    delete_db_mqtt_api_with_apikey(dm, "KEYA000001");
    for (const char* table : {"api_melder", "api_battery", "api_httptrigger", "api_mqtt"})
        EXPECT_EQ(rows(db, QStringLiteral("SELECT APIKEY FROM ") + table), QStringList{"KEYB000002"})
            << table;
    // Both POCSAG links remain.
    EXPECT_EQ(count("api_pocsag"), 2);
    // None of these routines logged anything.
    EXPECT_TRUE(admin_log_texts().isEmpty());
}

} // namespace
