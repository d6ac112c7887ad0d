// The tree loaders of every source kind and of the search-and-replace catalogue, on rows written
// through the table routines: the nodes, their texts, fields and order as a text dump of the model.

#include "admin/db/dm1.h"
#include "admin/db/overview_tree_model.h"
#include "admin/db/source_kinds.h"
#include "admin/db/unit_db_action.h"
#include "admin/db/unit_db_battery.h"
#include "admin/db/unit_db_fms.h"
#include "admin/db/unit_db_httptrigger.h"
#include "admin/db/unit_db_iow.h"
#include "admin/db/unit_db_melder.h"
#include "admin/db/unit_db_mqtt.h"
#include "admin/db/unit_db_pocsag.h"
#include "admin/db/unit_db_qualify.h"
#include "admin/db/unit_db_sds.h"
#include "admin/db/unit_db_suchen_ersetzen.h"
#include "admin/db/unit_db_telnet.h"
#include "admin/db/unit_db_texterkennung.h"
#include "admin/db/unit_db_timer.h"
#include "admin/db/unit_db_websocket.h"
#include "admin/db/unit_db_zvei.h"
#include "admin/db/zuordnung_data.h"
#include "admin_db_fixture.h"

using namespace schema_test;

namespace {

// The ID field that a node of this kind carries for its row or, in a link, for its parent row; an
// output link keeps its own ID, an action-list link its list's.
qint32 kind_id(const TTreeDataClass& d) {
    // A link node carries the same Fsource as the source it hangs under (the ZVEI link dumps as
    // kind 0), so link records are checked first and answer with the parent row they point at.
    if (const auto* link = d.record_if<TZuordnungData>())
        return link->parent_id;
    // An action-list link reports the list it names, which is why every "Aktionsliste [Gong]" line
    // shows id=1 whatever source it sits under.
    if (const auto* link = d.record_if<TActionlistLinkData>())
        return link->actionlistid;
    // An output link is handled apart from the kind table and shows its own row ID; in the
    // expected dump these count 1 to 12 across all sources, in insertion order.
    if (d.Fsource == TInternDataSource::dsIOW_OUTPUT)
        return d.record<TIowData>().id;
    // source_id is a callable that may be empty; the if-initializer calls it only when the kind
    // supplies one.
    if (const auto source_id = source_kind(d.Fsource).source_id)
        return source_id(d);
    // No expected line shows -1, so every node in these dumps resolves through one of the branches
    // above.
    return -1;
}

// One line per node: indent, text, kind, folder (F) or link (L), active (+/-), the kind's ID field,
// the link ID, the key and the delay.
void dump(const TOverviewTreeModel& tree, const QModelIndex& parent, int depth, QStringList& out) {
    // Depth-first pre-order: a node's line comes before the lines of its children, so the flat
    // list reads like the tree.
    for (int row = 0; row < tree.rowCount(parent); ++row) {
        const QModelIndex index = tree.index(row, 0, parent);
        // node_data returns a pointer that is dereferenced unchecked; every index here comes from
        // rowCount, so it names an existing row.
        const TTreeDataClass& d = *tree.node_data(index);
        // Stays null for folders, sources, output links and action-list links, which then dump
        // key= and delay=0.
        const TZuordnungData* link = d.record_if<TZuordnungData>();
        // The two-string arg fills %1 and %2 at once. Example: a link at depth 2 with text "123456
        // [IO]", kind 5, link flag, active, parent 1, link row 1 and delay 7 gives "    123456
        // [IO] {5L+ id=1 api=1 key=ABCD123456XYZ delay=7}".
        out << QStringLiteral("%1%2 {%3%4%5%6 id=%7 api=%8 key=%9 delay=%10}")
                   .arg(QString(depth * 2, QLatin1Char(' ')), d.Fbezeichnung)
                   .arg(int(d.Fsource))
                   .arg(d.Fisfolder ? "F" : "")
                   .arg(d.Fis_kuerzel ? "L" : "")
                   .arg(d.Fis_aktiv ? "+" : "-")
                   .arg(kind_id(d))
                   .arg(link_row_id(d))
                   .arg(link ? link->apikey : QString())
                   .arg(link ? link->delay : 0);
        // Children are dumped one level deeper, i.e. two more spaces of indent.
        dump(tree, index, depth + 1, out);
    }
}

// The base fixture supplies dm, db, exec, one, rows and admin_log_texts, used throughout the tests
// below.
class KindLoaderTest : public MigratedAdminDbTest {
protected:
    // Every folder with its nodes, as the tree rebuild loads them (in the kinds' order).
    QStringList load_all(bool iow_show) {
        // The first test calls load_all twice on the same model, so the tree must start empty each
        // time or the second dump would repeat the first.
        tree.clear();
        // Kinds without a loader get no folder: the expected dump has 14 folders and skips kinds 6
        // and 10, which only appear as links.
        for (const TSourceKind& kind : source_kinds()) {
            if (!kind.load_nodes)
                continue;
            auto folder = std::make_unique<TTreeDataClass>();
            folder->Fbezeichnung = intern_data_source_caption(kind.kind);
            folder->Fsource = kind.kind;
            // Fis_aktiv is left unset, so every top folder dumps as "F-".
            folder->Fisfolder = true;
            // AddVSTStructure returns the index of the new folder, and the loader hangs the kind's
            // sources (and their links) beneath it; iow_show decides whether output links are
            // loaded.
            kind.load_nodes(dm, tree, tree.AddVSTStructure(QModelIndex(), std::move(folder)), iow_show);
        }
        QStringList out;
        dump(tree, QModelIndex(), 0, out);
        return out;
    }
    // An output link and an action-list link under a source word and row.
    void outputs_and_actions(const QString& word, int id) {
        // Port 0.3 and duration 10 come back in the dump as "IOW [0.3][10]".
        ASSERT_GT(insert_db_iow_out_api(dm, TIowData{.port = "0.3", .dauer = 10}, word, id), 0);
        // List 1 must exist for the link to show; the first test inserts it as "Gong" before any
        // source.
        ASSERT_GT(
            insert_db_actionlist_api(
                dm,
                TActionlistLinkData{.actionlistid = 1, .alarmfrom = word, .alarmfromid = id, .aktiv = true}),
            0);
    }

    // One model shared by load_all and the index lookups after it, so node positions refer to the
    // last load.
    TOverviewTreeModel tree;
};

// Links with this key show in the dump as "123456 [group]".
constexpr auto kKey = "ABCD123456XYZ"; // customer number 123456

TEST_F(KindLoaderTest, EveryKindWithItsGroupOutputAndActionListLinks) {
    // Action-list links show the list's name, so every such line reads "Aktionsliste [Gong]".
    exec(db, "INSERT INTO actionlist (ID, BEZEICHNUNG) VALUES (1, 'Gong')");

    // The first ZVEI row, so z is 1 and its node dumps id=1.
    const int z = insert_db_zvei(
        dm, TZveiData{.zvei = "12345", .zvei_sirene = "*", .bezeichnung = "Wache", .aktiv = true});
    // The arguments are key, group, message, delay and filter; the later checks read back "Feuer",
    // "SELECT 1" and delay=30.
    insert_db_zvei_api(dm, group_link(kKey, "FW", "Feuer", 30, "SELECT 1"), z);
    outputs_and_actions("ZVEI", z);
    // No action-list line for it appears under Wache, yet its row still takes link ID 2, which is
    // why POCSAG's action-list line shows api=3.
    insert_db_actionlist_api(dm, TActionlistLinkData{.actionlistid = 99,
                                                     .alarmfrom = "ZVEI",
                                                     .alarmfromid = z,
                                                     .aktiv = true}); // a list that no longer exists
    // A serial number adds a bracket before the port: "IOW [00001A2B][1.0][3]".
    insert_db_iow_out_api(dm, TIowData{.serialnumber = "00001A2B", .port = "1.0", .dauer = 3}, "ZVEI", z);

    // No .aktiv is given, so the source dumps as "F-" while its link stays "+".
    const int p = insert_db_pocsag(dm, TPocsagData{.ric = "1234567",
                                                   .sub = "a",
                                                   .bezeichnung = "Melder",
                                                   .expressalarm = 1,
                                                   .sonderfall = 1,
                                                   .regex = "^B",
                                                   .check_interval = 60,
                                                   .check_retrywait = 30});
    // The caption's number part then comes out empty: four spaces of indent plus " [LZ]" give "
    // [LZ]", while key=XY still shows the stored key.
    insert_db_pocsag_api(dm, group_link("XY", "LZ", ""), p); // a key below five characters
    outputs_and_actions("POCSAG", p);

    const int f = insert_db_fms(dm, TFmsData{.kennung = "40001111",
                                             .issi = "77",
                                             .bezeichnung = "HLF",
                                             .status = "*",
                                             .aktiv = true,
                                             .check_interval = 10,
                                             .check_retrywait = 5});
    TZuordnungData vehicle;
    vehicle.apikey = kKey;
    vehicle.kennung = "40002222";
    vehicle.opta = "HLF 1";
    vehicle.parent_id = f;
    vehicle.aktiv = true;
    // This vehicle link gets link ID 1, yet the dump lists it after the group link with ID 2
    // inserted next.
    insert_db_fms_api(dm, vehicle);
    // A copy of the vehicle link reshaped into a group link: group set, the source's kennung
    // restored and the vehicle text cleared, so it dumps as "123456 [FW]".
    TZuordnungData group = vehicle;
    group.gruppenkuerzel = "FW";
    group.kennung = "40001111";
    group.opta.clear();
    insert_db_fms_api(dm, group);
    outputs_and_actions("FMS", f);

    // SDS sources sit in the folder captioned "TETRA" (kind 3).
    TSDSData sds;
    sds.bezeichnung = "Leitstelle";
    sds.service = sds.protocol = sds.calling_identity = sds.calling_identity_type = "*";
    sds.called_identity = sds.called_identity_type = sds.status = "*";
    sds.aktiv = true;
    const int s = insert_db_sds(dm, sds);
    // A status link with kennung, vehicle text and ISSI, each shown in its own bracket:
    // "[40003333] [ELW] [555]".
    TZuordnungData status;
    status.apikey = kKey;
    status.kennung = "40003333";
    status.opta = "ELW";
    status.issi = "555";
    status.aktiv = true;
    insert_db_sds_api(dm, status, s);
    // A text link with only a group, checked later for its textverarbeitungid of 4.
    TZuordnungData text;
    text.apikey = kKey;
    text.gruppenkuerzel = "AB";
    text.textverarbeitungid = 4;
    text.aktiv = true;
    insert_db_sds_api(dm, text, s);
    outputs_and_actions("SDS", s);

    const int q = insert_db_qualify(dm, {.bezeichnung = "Bericht", .aktiv = true});
    insert_db_qualify_api(dm, group_link(kKey, "Q", ""), q);

    // No name is given, so the node's text is empty and its line reads "   {5F+ ...}".
    const int in = insert_db_iow(
        dm, TIowData{.port = "0.1", .dauer = 5, .ondelay = 2, .invertiert = true, .aktiv = true});
    // The fourth argument is the delay, shown as delay=7.
    insert_db_iow_in_api(dm, group_link(kKey, "IO", "", 7), in);
    // These are the only output links that stay when output links are hidden.
    outputs_and_actions("IOW", in);

    // Its group link carries delay 4.
    const int t = insert_db_telnet(dm, {.identifier = "ALARM1", .bezeichnung = "Konsole", .aktiv = true});
    insert_db_telnet_api(dm, group_link(kKey, "T", "", 4), t);
    outputs_and_actions("TELNET", t);

    const int tm = insert_db_timer(
        dm, TTimerData{.identifier = "T1", .bezeichnung = "Uhr", .timerinterval = 300, .aktiv = true});
    // Timer gets both links, yet the expected dump shows only its output link; WebSocket and
    // HTTPTrigger below fare the same way.
    outputs_and_actions("TIMER", tm);

    const int ws = insert_db_websocket(dm, {.identifier = "WS1", .bezeichnung = "Socket", .aktiv = true});
    outputs_and_actions("WEBSOCKET", ws);

    TMelderData melder;
    melder.bezeichnung = "Swiss";
    melder.kennung = "*";
    melder.typ = melder.port = 1;
    melder.aktiv = true;
    const int m = insert_db_melder(dm, melder);
    // Inserted ZZ before AA, and the dump keeps that order rather than sorting by group.
    insert_db_melder_api(dm, group_link(kKey, "ZZ", ""), m);
    insert_db_melder_api(dm, group_link(kKey, "AA", ""), m);

    const int b = insert_db_battery(dm, TBatteryData{.bezeichnung = "Netz", .typ = -20, .aktiv = true});
    insert_db_battery_api(dm, group_link(kKey, "B", ""), b);

    TTexterkennungData te;
    te.bezeichnung = "Brand";
    te.searchtext = "B3";
    te.aktiv = true;
    const int r = insert_db_texterkennung(dm, te);
    // The sixth argument is the textverarbeitungid, read back as 2 below.
    insert_db_texterkennung_api(dm, group_link(kKey, "TE", "", 0, "", 2), r);
    outputs_and_actions("TEXTERKENNUNG", r);

    THttpTriggerData h;
    h.port = "07";
    h.bezeichnung = "Tor";
    h.aktiv = true;
    const int ht = insert_db_httptrigger(dm, h);
    insert_db_httptrigger_api(dm, group_link(kKey, "ZZ", ""), ht);
    insert_db_httptrigger_api(dm, group_link(kKey, "AA", ""), ht);
    outputs_and_actions("HTTPTRIGGER", ht);

    TmqttData mq;
    mq.bezeichnung = "Pegel";
    mq.topic = "haus/pegel";
    mq.aktiv = true;
    const int mm = insert_db_mqtt(dm, mq);
    insert_db_mqtt_api(dm, group_link(kKey, "MQ", ""), mm);
    outputs_and_actions("MQTT", mm);
    // No routine above wrote to the administration log; on failure the log's lines are printed.
    ASSERT_TRUE(admin_log_texts().isEmpty()) << admin_log_texts().join('\n').toStdString();

    // The api column of output links counts 1 to 12 across sources because they share one
    // numbering; top folders use the kind's caption and numbers 0 to 15 without 6 and 10.
    const QStringList expected = {
        "ZVEI {0F- id=0 api=0 key= delay=0}",
        "  Wache {0F+ id=1 api=0 key= delay=0}",
        "    123456 [FW] {0L+ id=1 api=1 key=ABCD123456XYZ delay=30}",
        "    IOW [0.3][10] {6L+ id=1 api=1 key= delay=0}",
        "    IOW [00001A2B][1.0][3] {6L+ id=2 api=2 key= delay=0}",
        "    Aktionsliste [Gong] {10L+ id=1 api=1 key= delay=0}",
        "POCSAG {1F- id=0 api=0 key= delay=0}",
        "  Melder {1F- id=1 api=0 key= delay=0}",
        "     [LZ] {1L+ id=1 api=1 key=XY delay=0}",
        "    IOW [0.3][10] {6L+ id=3 api=3 key= delay=0}",
        "    Aktionsliste [Gong] {10L+ id=1 api=3 key= delay=0}",
        "FMS {2F- id=0 api=0 key= delay=0}",
        "  HLF {2F+ id=1 api=0 key= delay=0}",
        "    123456 [FW] {2L+ id=1 api=2 key=ABCD123456XYZ delay=0}",
        "    123456 [40002222] [HLF 1] {2L+ id=1 api=1 key=ABCD123456XYZ delay=0}",
        "    IOW [0.3][10] {6L+ id=4 api=4 key= delay=0}",
        "    Aktionsliste [Gong] {10L+ id=1 api=4 key= delay=0}",
        "TETRA {3F- id=0 api=0 key= delay=0}",
        "  Leitstelle {3F+ id=1 api=0 key= delay=0}",
        "    123456 [40003333] [ELW] [555] {3L+ id=1 api=1 key=ABCD123456XYZ delay=0}",
        "    123456 [AB] {3L+ id=1 api=2 key=ABCD123456XYZ delay=0}",
        "    IOW [0.3][10] {6L+ id=5 api=5 key= delay=0}",
        "    Aktionsliste [Gong] {10L+ id=1 api=5 key= delay=0}",
        "Überwachung {4F- id=0 api=0 key= delay=0}",
        "  Bericht {4F+ id=1 api=0 key= delay=0}",
        "    123456 [Q] {4L+ id=1 api=1 key=ABCD123456XYZ delay=0}",
        "IOW-Eingang {5F- id=0 api=0 key= delay=0}",
        "   {5F+ id=1 api=0 key= delay=0}",
        "    123456 [IO] {5L+ id=1 api=1 key=ABCD123456XYZ delay=7}",
        "    IOW [0.3][10] {6L+ id=6 api=6 key= delay=0}",
        "    Aktionsliste [Gong] {10L+ id=1 api=6 key= delay=0}",
        "Telnet {7F- id=0 api=0 key= delay=0}",
        "  Konsole {7F+ id=1 api=0 key= delay=0}",
        "    123456 [T] {7L+ id=1 api=1 key=ABCD123456XYZ delay=4}",
        "    IOW [0.3][10] {6L+ id=7 api=7 key= delay=0}",
        "    Aktionsliste [Gong] {10L+ id=1 api=7 key= delay=0}",
        "Timer {8F- id=0 api=0 key= delay=0}",
        "  Uhr {8F+ id=1 api=0 key= delay=0}",
        "    IOW [0.3][10] {6L+ id=8 api=8 key= delay=0}",
        "WebSocket {9F- id=0 api=0 key= delay=0}",
        "  Socket {9F+ id=1 api=0 key= delay=0}",
        "    IOW [0.3][10] {6L+ id=9 api=9 key= delay=0}",
        "Melder {11F- id=0 api=0 key= delay=0}",
        "  Swiss {11F+ id=1 api=0 key= delay=0}",
        "    123456 [ZZ] {11L+ id=1 api=1 key=ABCD123456XYZ delay=0}",
        "    123456 [AA] {11L+ id=1 api=2 key=ABCD123456XYZ delay=0}",
        "Batterie {12F- id=0 api=0 key= delay=0}",
        "  Netz {12F+ id=1 api=0 key= delay=0}",
        "    123456 [B] {12L+ id=1 api=1 key=ABCD123456XYZ delay=0}",
        "Texterkennung {13F- id=0 api=0 key= delay=0}",
        "  Brand {13F+ id=1 api=0 key= delay=0}",
        "    123456 [TE] {13L+ id=1 api=1 key=ABCD123456XYZ delay=0}",
        "    IOW [0.3][10] {6L+ id=10 api=10 key= delay=0}",
        "    Aktionsliste [Gong] {10L+ id=1 api=10 key= delay=0}",
        "HTTPTrigger {14F- id=0 api=0 key= delay=0}",
        "  Tor {14F+ id=1 api=0 key= delay=0}",
        "    123456 [ZZ] {14L+ id=1 api=1 key=ABCD123456XYZ delay=0}",
        "    123456 [AA] {14L+ id=1 api=2 key=ABCD123456XYZ delay=0}",
        "    IOW [0.3][10] {6L+ id=11 api=11 key= delay=0}",
        "MQTT {15F- id=0 api=0 key= delay=0}",
        "  Pegel {15F+ id=1 api=0 key= delay=0}",
        "    123456 [MQ] {15L+ id=1 api=1 key=ABCD123456XYZ delay=0}",
        "    IOW [0.3][10] {6L+ id=12 api=12 key= delay=0}",
        "    Aktionsliste [Gong] {10L+ id=1 api=12 key= delay=0}",
    };
    // With output links shown, the full expected dump applies.
    const QStringList shown = load_all(true);
    // On mismatch the whole dump is printed, which is easier to compare than the list diff.
    EXPECT_EQ(shown, expected) << shown.join('\n').toStdString();

    // The kinds' further fields.
    const auto node = [&](int folder, int row, int link = -1) {
        QModelIndex index = tree.index(row, 0, tree.index(folder, 0));
        if (link >= 0)
            index = tree.index(link, 0, index);
        return *tree.node_data(index);
    };
    // The first link under the ZVEI source Wache, i.e. its group link.
    const TTreeDataClass zvei_link = node(0, 0, 0);
    EXPECT_EQ(zvei_link.record<TZuordnungData>().filter, "SELECT 1");
    EXPECT_EQ(zvei_link.record<TZuordnungData>().nachricht, "Feuer");
    EXPECT_EQ(zvei_link.record<TZuordnungData>().gruppenkuerzel, "FW");
    EXPECT_EQ(node(0, 0).record<TZveiData>().zvei_sirene, "*");
    const TPocsagData pocsag = node(1, 0).record<TPocsagData>();
    EXPECT_EQ(pocsag.ric + pocsag.sub + pocsag.regex, "1234567a^B");
    EXPECT_EQ(
        QList<int>({pocsag.expressalarm, pocsag.sonderfall, pocsag.check_interval, pocsag.check_retrywait}),
        QList<int>({1, 1, 60, 30}));
    // A source node holds its row's record; its links hold their own rows' records, the vehicle
    // included.
    EXPECT_TRUE(node(2, 0).record<TFmsData>() == (TFmsData{.id = f,
                                                           .kennung = "40001111",
                                                           .issi = "77",
                                                           .bezeichnung = "HLF",
                                                           .status = "*",
                                                           .aktiv = true,
                                                           .check_interval = 10,
                                                           .check_retrywait = 5}));
    // Link 0 is the group link and link 1 the vehicle link, in dump order; both point at the FMS
    // row and carry the key.
    for (int link : {0, 1}) {
        const TZuordnungData held = node(2, 0, link).record<TZuordnungData>();
        EXPECT_EQ(held.parent_id, f) << link;
        EXPECT_EQ(held.apikey, kKey) << link;
    }
    EXPECT_EQ(node(2, 0, 1).record<TZuordnungData>().kennung, "40002222");
    EXPECT_EQ(node(2, 0, 1).record<TZuordnungData>().opta, "HLF 1");
    // With its ID filled in, the written SDS record must equal the node's record in every field.
    sds.id = s;
    EXPECT_TRUE(node(3, 0).record<TSDSData>() == sds);
    for (int link : {0, 1})
        EXPECT_EQ(node(3, 0, link).record<TZuordnungData>().parent_id, s) << link;
    EXPECT_EQ(node(3, 0, 1).record<TZuordnungData>().textverarbeitungid, 4);
    // Folder 4 is "Überwachung".
    EXPECT_TRUE(node(4, 0).record<TQualifyData>() ==
                (TQualifyData{.id = q, .bezeichnung = "Bericht", .aktiv = true}));
    EXPECT_TRUE(
        node(5, 0).record<TIowData>() ==
        (TIowData{.id = in, .port = "0.1", .dauer = 5, .ondelay = 2, .invertiert = true, .aktiv = true}));
    EXPECT_EQ(node(5, 0, 0).record<TZuordnungData>().gruppenkuerzel, "IO");
    EXPECT_EQ(node(5, 0, 0).record<TZuordnungData>().parent_id, in);
    // Folder 6 is Telnet (kind 7), because kind 6 has no folder; folder 9 below is Melder (kind
    // 11) for the same reason.
    EXPECT_TRUE(node(6, 0).record<TTelnetData>() ==
                (TTelnetData{.id = t, .identifier = "ALARM1", .bezeichnung = "Konsole", .aktiv = true}));
    EXPECT_TRUE(
        node(7, 0).record<TTimerData>() ==
        (TTimerData{
            .id = tm, .identifier = "T1", .bezeichnung = "Uhr", .timerinterval = 300, .aktiv = true}));
    EXPECT_TRUE(node(8, 0).record<TWebsocketData>() ==
                (TWebsocketData{.id = ws, .identifier = "WS1", .bezeichnung = "Socket", .aktiv = true}));
    const TTreeDataClass receiver = node(9, 0);
    EXPECT_EQ(receiver.record<TMelderData>().kennung, "*");
    EXPECT_EQ(QList<int>({receiver.record<TMelderData>().typ, receiver.record<TMelderData>().port}),
              QList<int>({1, 1}));
    EXPECT_EQ(node(10, 0).record<TBatteryData>().typ, -20);
    EXPECT_EQ(node(11, 0).record<TTexterkennungData>().searchtext, "B3");
    EXPECT_EQ(node(11, 0, 0).record<TZuordnungData>().textverarbeitungid, 2);
    EXPECT_EQ(node(12, 0).record<THttpTriggerData>().port, "07");
    EXPECT_EQ(node(13, 0).record<TmqttData>().topic, "haus/pegel");
    // The model's display data of the first node in folder 12 (HTTPTrigger) is the source's name.
    EXPECT_EQ(tree.data(tree.index(0, 0, tree.index(12, 0))).toString(), "Tor");

    // Without [iow] show only the IO-Warrior inputs keep their output links.
    QStringList without = load_all(false);
    // "{6L" picks out output-link lines, kind 6 with the link flag.
    QStringList outputs = without.filter(QStringLiteral("{6L"));
    // Only the output under the IOW input survives, id=6.
    EXPECT_EQ(outputs, QStringList{"    IOW [0.3][10] {6L+ id=6 api=6 key= delay=0}"});
    without.removeAll(outputs.first());
    // The expected dump minus every output line must equal what is left, so hiding outputs changes
    // nothing else.
    QStringList rest = expected;
    for (const QString& line : expected.filter(QStringLiteral("{6L")))
        rest.removeAll(line);
    EXPECT_EQ(without, rest);
    // The loaders leave their queries closed after use.
    EXPECT_FALSE(dm.qry_zvei.is_open() || dm.qry_mqtt.is_open() || dm.qry_iow.is_open());
}

// Only the 14 folder lines, with nothing beneath them.
TEST_F(KindLoaderTest, EmptyTablesGiveEmptyFolders) {
    const QStringList shown = load_all(true);
    EXPECT_EQ(shown.size(), 14) << shown.join('\n').toStdString();
}

TEST_F(KindLoaderTest, TheCatalogueTreeHasCategoriesByNameWithTheirRulesById) {
    TSuchenErsetzenData category;
    category.bezeichnung = "Orte";
    category.aktiv = false; // never stored
    // The stored row gets AKTIV 1 even though the record says false, as the check after these
    // inserts shows.
    const int orte = insert_db_suchen_ersetzen(dm, category);
    category.bezeichnung = "Abkuerzungen";
    const int abk = insert_db_suchen_ersetzen(dm, category);
    category.bezeichnung = "Leer";
    // A category with no rules, still listed as a folder.
    insert_db_suchen_ersetzen(dm, category);
    EXPECT_EQ(one(db, QStringLiteral("SELECT AKTIV FROM suchen_ersetzen WHERE ID = %1").arg(orte)), "1");

    TSuchenErsetzenDetailData rule;
    rule.typid = abk;
    rule.bezeichnung = "Straße";
    rule.searchtext = "Str.";
    rule.ersetzen = true;
    rule.aktiv = true;
    // r1 is the first rule, later expected as the first child of Abkuerzungen.
    const int r1 = insert_db_suchen_ersetzen_detail(dm, rule);
    rule.bezeichnung = "Alpha";
    rule.searchtext.clear();
    rule.regex = "A\\d";
    rule.ersetzen = false;
    // The record is reused, so this rule keeps typid abk, aktiv and the remaining fields of the
    // first rule.
    insert_db_suchen_ersetzen_detail(dm, rule);
    rule.typid = orte;
    rule.bezeichnung = "Hamburg";
    // Still carries regex "A\d" from the previous rule, which is why it shows as "Hamburg
    // [][A\d]".
    const int r3 = insert_db_suchen_ersetzen_detail(dm, rule);

    category.id = orte;
    category.bezeichnung = "Städte";
    // One row changed; the category now appears under its new name "Städte".
    EXPECT_EQ(update_db_suchen_ersetzen(dm, category), 1);
    rule.id = r3;
    rule.typid = abk; // a rule keeps its category
    rule.aktiv = false;
    // The typid change is not applied (the dump keeps Hamburg under Städte), while aktiv false
    // shows as "-".
    EXPECT_EQ(update_db_suchen_ersetzen_detail(dm, rule), 1);

    TSuchenErsetzenTreeModel catalogue;
    // Categories load at the root and their rules beneath them.
    load_db_suchen_ersetzen_nodes(dm, catalogue, QModelIndex());
    QStringList shown;
    for (int c = 0; c < catalogue.rowCount(); ++c) {
        const QModelIndex cat = catalogue.index(c, 0);
        const TTreeDataSEClass& d = *catalogue.node_data(cat);
        shown << QStringLiteral("%1 %2%3")
                     .arg(d.Fbezeichnung)
                     .arg(d.Fisfolder ? "F" : "")
                     .arg(d.Faktiv ? "+" : "-");
        for (int r = 0; r < catalogue.rowCount(cat); ++r) {
            const TTreeDataSEClass& x = *catalogue.node_data(catalogue.index(r, 0, cat));
            shown << QStringLiteral("  %1 [%2][%3] %4%5%6")
                         .arg(x.Fbezeichnung, x.Fsearchtext, x.Fregex)
                         .arg(x.Fisfolder ? "F" : "")
                         .arg(x.Faktiv ? "+" : "-")
                         .arg(x.Fersetzen ? "E" : "");
        }
    }
    // Categories come in name order (Abkuerzungen, Leer, Städte) and rules in ID order (Straße
    // before Alpha); every category shows as an active folder.
    EXPECT_EQ(shown, (QStringList{"Abkuerzungen F+", "  Straße [Str.][] +E", "  Alpha [][A\\d] +", "Leer F+",
                                  "Städte F+", "  Hamburg [][A\\d] -"}))
        << shown.join('\n').toStdString();
    // Fid holds the row ID: the first category is abk and its first rule is r1.
    EXPECT_EQ(catalogue.node_data(catalogue.index(0, 0))->Fid, abk);
    EXPECT_EQ(catalogue.node_data(catalogue.index(0, 0, catalogue.index(0, 0)))->Fid, r1);
    EXPECT_FALSE(dm.qry_suchen_ersetzen.is_open() || dm.qry_suchen_ersetzen_detail.is_open());

    // Removes both Abkuerzungen rules, leaving only Hamburg.
    delete_db_suchen_ersetzen_detail_with_typid(dm, abk);
    EXPECT_EQ(rows(db, "SELECT BEZEICHNUNG FROM suchen_ersetzen_detail"), QStringList{"Hamburg"});
    delete_db_suchen_ersetzen_detail(dm, r3);
    // Updating a deleted rule reports zero changed rows.
    EXPECT_EQ(update_db_suchen_ersetzen_detail(dm, rule), 0); // deleted meanwhile
    delete_db_suchen_ersetzen(dm, abk);
    // Leer and Städte remain.
    EXPECT_EQ(one(db, "SELECT count(*) FROM suchen_ersetzen"), "2");
    EXPECT_TRUE(admin_log_texts().isEmpty());
}

} // namespace
