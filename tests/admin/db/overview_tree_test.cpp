// The overview tree's model, its node objects and the loader pattern on a migrated database.

#include "admin/db/dm1.h"
#include "admin/db/overview_tree_model.h"
#include "admin/db/source_kinds.h"
#include "admin/db/tree_loaders.h"
#include "admin/db/unit_db_zvei.h"
#include "admin_db_fixture.h"
#include "common/schema/database_error.h"

#include <QSignalSpy>
#include <QSqlRecord>

#include <set>

using namespace schema_test;

namespace {

// named builds a node object with only its caption set, and hands it to the tree as a unique_ptr.
std::unique_ptr<TTreeDataClass> named(const QString& text) {
    auto data = std::make_unique<TTreeDataClass>();
    data->Fbezeichnung = text;
    return data;
}

// texts reads the column-0 display text of each child of parent in row order. The default invalid
// parent gives the top-level nodes.
QStringList texts(const TOverviewTreeModel& tree, const QModelIndex& parent = QModelIndex()) {
    QStringList out;
    for (int row = 0; row < tree.rowCount(parent); ++row)
        out << tree.data(tree.index(row, 0, parent)).toString();
    return out;
}

// A node's record is read and written only as its own family: a folder reads an empty record and
// is given one on the first write; asking a node for another family's record is a programming error
// that asserts, and without assertions gives an empty record and leaves the node's record as it was.
TEST(OverviewTree, ARecordOfAnotherFamilyIsNeverReplaced) {
    TTreeDataClass folder;
    // Reading a folder's record returns a default TZveiData without storing it: Frecord stays
    // monostate until edit_record writes.
    EXPECT_EQ(folder.record<TZveiData>(), TZveiData{});
    EXPECT_TRUE(std::holds_alternative<std::monostate>(folder.Frecord));
    folder.edit_record<TZveiData>().id = 3;
    EXPECT_EQ(folder.record<TZveiData>().id, 3);

    TTreeDataClass node;
    node.Frecord = TPocsagData{.id = 7, .ric = QStringLiteral("1234567")};
    const TPocsagData held = node.record<TPocsagData>();
    // A read through a non-const node is a read: it never picks the writing form.
    TTreeDataClass& writable = node;
    EXPECT_EQ(writable.record<TPocsagData>().id, 7);
    EXPECT_EQ(node.record_if<TZveiData>(), nullptr);
    EXPECT_EQ(node.record_if<TPocsagData>()->ric, "1234567");
    // In debug builds the block must abort with "another family". In release builds it runs
    // instead, and its inner expectations check the empty fallback.
    EXPECT_DEBUG_DEATH(
        {
            const TZveiData& read = writable.record<TZveiData>();
            EXPECT_EQ(read, TZveiData{});
        },
        "another family");
    // Writes through a wrong-family edit_record must not reach the node. A second call again
    // returns an empty record, and the checks after the block show the node still holds its
    // TPocsagData.
    EXPECT_DEBUG_DEATH(
        {
            TZveiData& written = writable.edit_record<TZveiData>();
            EXPECT_EQ(written, TZveiData{});
            written.id = 99;
            written.zvei = QStringLiteral("12345");
            EXPECT_EQ(writable.edit_record<TZveiData>(), TZveiData{});
        },
        "another family");
    ASSERT_TRUE(std::holds_alternative<TPocsagData>(node.Frecord));
    EXPECT_EQ(node.record<TPocsagData>(), held);
    // record_source_id reads the id that edit_record wrote into the folder earlier.
    EXPECT_EQ(record_source_id<TZveiData>(folder), 3);
}

TEST(OverviewTree, NodesKeepTheirInsertionOrderAndEachRemovedNodeFreesItsObject) {
    TOverviewTreeModel tree;
    const QModelIndex zvei = tree.AddVSTStructure(QModelIndex(), named("ZVEI"));
    const QModelIndex pocsag = tree.AddVSTStructure(QModelIndex(), named("POCSAG"));
    const QModelIndex b = tree.AddVSTStructure(zvei, named("b"));
    tree.AddVSTStructure(zvei, named("a"));
    tree.AddVSTStructure(b, named("b1"));
    tree.AddVSTStructure(b, named("b2"));
    tree.AddVSTStructure(pocsag, named("p"));
    EXPECT_EQ(texts(tree), (QStringList{"ZVEI", "POCSAG"}));
    // Children keep the order in which they were added, so "b" stays before "a" with no sorting.
    EXPECT_EQ(texts(tree, zvei), (QStringList{"b", "a"}));
    EXPECT_EQ(texts(tree, b), (QStringList{"b1", "b2"}));
    EXPECT_EQ(tree.parent(tree.index(1, 0, b)), b);
    EXPECT_EQ(tree.parent(b), zvei);
    EXPECT_FALSE(tree.parent(zvei).isValid());
    EXPECT_EQ(tree.node_data(b)->Fbezeichnung, "b");
    // The invalid index is the root, which holds no node object, so node_data returns nullptr.
    EXPECT_EQ(tree.node_data(QModelIndex()), nullptr);

    // A new object is all zero, false and empty.
    const TTreeDataClass fresh;
    EXPECT_EQ(fresh.Fsource, TInternDataSource::dsZVEI);
    EXPECT_FALSE(fresh.Fisfolder || fresh.Fis_kuerzel || fresh.Fis_aktiv);
    EXPECT_EQ(link_row_id(fresh), 0);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(fresh.Frecord));
    EXPECT_TRUE(fresh.Fbezeichnung.isEmpty());

    // The spy records every node object the model reports as freed, in any order; the set
    // comparison ignores order.
    QSignalSpy freed(&tree, &TOverviewTreeModel::node_freed);
    const std::set<TTreeDataClass*> subtree = {tree.node_data(b), tree.node_data(tree.index(0, 0, b)),
                                               tree.node_data(tree.index(1, 0, b))};
    // Removing row 0 under ZVEI removes b and its subtree, so exactly three objects are freed: b,
    // b1 and b2.
    ASSERT_TRUE(tree.removeRows(0, 1, zvei));
    std::set<TTreeDataClass*> seen;
    for (const auto& call : freed)
        seen.insert(call.at(0).value<TTreeDataClass*>());
    EXPECT_EQ(freed.size(), 3);
    EXPECT_EQ(seen, subtree);
    EXPECT_EQ(texts(tree, zvei), (QStringList{"a"}));
    // ZVEI now has one child, so row 1 does not exist and removeRows fails.
    EXPECT_FALSE(tree.removeRows(1, 1, zvei));

    freed.clear();
    tree.clear();
    EXPECT_EQ(freed.size(), 4); // ZVEI, a, POCSAG, p
    EXPECT_EQ(tree.rowCount(), 0);
}

TEST(OverviewTree, CustomerNumberOfAKey) {
    // Keys of four characters or fewer give an empty result. Longer keys give the characters from
    // index 4 on, at most six of them: "abcdefg" gives "efg", and "abcdefghijklmnop" gives
    // "efghij".
    const QPair<QString, QString> cases[] = {
        {"", ""},
        {"abcd", ""},
        {"abcde", "e"},
        {"abcdefg", "efg"},
        {"abcdefghij", "efghij"},
        {"abcdefghijklmnop", "efghij"},
    };
    for (const auto& [key, kdnr] : cases)
        EXPECT_EQ(get_kdnr_from_apikey(key), kdnr) << key.toStdString();
}

TEST(OverviewTree, CaptionsAndWordsOfTheSourceKinds) {
    // dsUnknown must stay at 16. Captions and words are separate mappings, and either can be
    // empty: dsQUALIFY has no word and dsIOW_OUTPUT has no caption.
    EXPECT_EQ(int(TInternDataSource::dsUnknown), 16);
    EXPECT_EQ(intern_data_source_caption(TInternDataSource::dsSDS), "TETRA");
    EXPECT_EQ(intern_data_source_word(TInternDataSource::dsSDS), "SDS");
    EXPECT_EQ(intern_data_source_caption(TInternDataSource::dsQUALIFY), "Überwachung");
    EXPECT_EQ(intern_data_source_word(TInternDataSource::dsQUALIFY), "");
    EXPECT_EQ(intern_data_source_word(TInternDataSource::dsTIMER), "timer");
    EXPECT_EQ(intern_data_source_caption(TInternDataSource::dsIOW_OUTPUT), "");
    EXPECT_EQ(intern_data_source_caption(TInternDataSource::dsMQTT), "MQTT");
}

// A ZVEI-shaped kind built on the pattern, as the table loaders build theirs.
void load_zvei_links(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& node, int id) {
    // load_group_link_nodes adds one child under node for each row of the given link table that
    // belongs to source id, ordered by the given clause and marked with the given kind.
    TGroupLinks links;
    links.links = &kZveiLinkTable;
    links.order = "ORDER BY APIKEY, GRUPPENKUERZEL";
    links.kind = TInternDataSource::dsZVEI;
    load_group_link_nodes(dm, tree, node, id, links);
}

void load_zvei_nodes(TDM1& dm, TOverviewTreeModel& tree, const QModelIndex& folder, bool iow_show) {
    // The loader runs the query, and the fill callback turns each row into a source node's record.
    // For each source node, group_links adds its group children. iow_show decides whether IOW
    // output links are added.
    TSourceNodes shape;
    shape.query = &TDM1::qry_zvei;
    shape.kind = TInternDataSource::dsZVEI;
    shape.fill = [](const QSqlRecord& row, TTreeDataClass& data) { data.Frecord = read_zvei(row); };
    shape.group_links = &load_zvei_links;
    load_source_nodes(dm, tree, folder, iow_show, shape);
}

class TreeLoaderTest : public AdminDbTest {
protected:
    // The fixture's file is migrated with every switch on before the connection opens, so each
    // loader finds every table.
    void SetUp() override {
        AdminDbTest::SetUp();
        ASSERT_TRUE(run_admin_migration(db, admin_all_on(), {}));
        dm.open_connection(db);
    }
    TDM1 dm;
    TOverviewTreeModel tree;
};

TEST_F(TreeLoaderTest, SourceNodesWithTheirGroupOutputAndActionListLinks) {
    const QString longName(300, QLatin1Char('x'));
    // The rows cover a source with no links, a group name of 300 characters, IOW output rows
    // tagged 'zvei', 'ZVEI' and 'POCSAG', and one action-list link.
    exec(db,
         QStringLiteral("INSERT INTO zvei (ID, BEZEICHNUNG, ZVEI, AKTIV) VALUES (1, 'Wache', '12345', 1), "
                        "(2, 'Leer', '00001', 0); "
                        "INSERT INTO api_zvei (ID, APIKEY, GRUPPENKUERZEL, ZVEIID, NACHRICHT, AKTIV, FILTER, "
                        "DELAY) VALUES (10, 'ABCD123456XYZ', 'FW', 1, 'Alarm', 1, 'SELECT 1', 30), "
                        "(11, 'AB', '%1', 1, '', 0, '', 0); "
                        "INSERT INTO api_iow_out (ID, ALARMFROM, ALARMFROMID, SERIALNUMBER, PORT, HOLDTIME, "
                        "INVERTIERT) VALUES (20, 'zvei', 1, '', '0.1', 5, 1), (21, 'ZVEI', 1, '00001A2B', "
                        "'1.0', 3, 0), (22, 'POCSAG', 1, '', '0.0', 1, 0); "
                        "INSERT INTO actionlist (ID, BEZEICHNUNG) VALUES (7, 'Gong'); "
                        "INSERT INTO api_actionlist (ID, ALARMFROM, ALARMFROMID, ACTIONLISTID) VALUES "
                        "(30, 'ZVEI', 1, 7)")
             .arg(longName));
    const QModelIndex folder = tree.AddVSTStructure(QModelIndex(), named("ZVEI"));
    load_zvei_nodes(dm, tree, folder, true);
    // The loader closes its query when it is done.
    EXPECT_FALSE(dm.qry_zvei.is_open());

    // Sources come in name order, so "Leer" comes before "Wache".
    EXPECT_EQ(texts(tree, folder), (QStringList{"Leer", "Wache"}));
    EXPECT_EQ(tree.rowCount(tree.index(0, 0, folder)), 0); // no links: no children
    const QModelIndex wache = tree.index(1, 0, folder);
    const TTreeDataClass& source = *tree.node_data(wache);
    EXPECT_TRUE(source.Fisfolder && source.Fis_aktiv);
    EXPECT_EQ(source.record<TZveiData>().id, 1);
    EXPECT_EQ(source.record<TZveiData>().zvei, "12345");
    // A group longer than a link row keeps is held and shown as the reader cuts it.
    EXPECT_EQ(texts(tree, wache), (QStringList{" [" + longName.left(255) + "]", "123456 [FW]", "IOW [0.1][5]",
                                               "IOW [00001A2B][1.0][3]", "Aktionsliste [Gong]"}));

    const TTreeDataClass& shortKey = *tree.node_data(tree.index(0, 0, wache));
    // The stored group is cut to 255 characters, the same text the caption shows.
    EXPECT_EQ(shortKey.record<TZuordnungData>().gruppenkuerzel.size(), 255);
    EXPECT_FALSE(shortKey.Fis_aktiv);
    const TTreeDataClass& link = *tree.node_data(tree.index(1, 0, wache));
    EXPECT_TRUE(link.Fis_kuerzel && link.Fis_aktiv);
    EXPECT_FALSE(link.Fisfolder);
    EXPECT_EQ(link_row_id(link), 10);
    EXPECT_TRUE(link.record<TZuordnungData>() == (TZuordnungData{.id = 10,
                                                                 .parent_id = 1,
                                                                 .apikey = "ABCD123456XYZ",
                                                                 .gruppenkuerzel = "FW",
                                                                 .nachricht = "Alarm",
                                                                 .aktiv = true,
                                                                 .delay = 30,
                                                                 .filter = "SELECT 1"}));
    const TTreeDataClass& output = *tree.node_data(tree.index(2, 0, wache));
    EXPECT_EQ(output.Fsource, TInternDataSource::dsIOW_OUTPUT);
    EXPECT_EQ(link_row_id(output), 20);
    const TIowData& pin = output.record<TIowData>();
    EXPECT_EQ(pin.id, 20);
    EXPECT_TRUE(pin.invertiert);
    EXPECT_EQ(pin.dauer, 5);
    const TTreeDataClass& actions = *tree.node_data(tree.index(4, 0, wache));
    EXPECT_EQ(actions.Fsource, TInternDataSource::dsACTIONLIST);
    EXPECT_TRUE(actions.record<TActionlistLinkData>() ==
                (TActionlistLinkData{
                    .id = 30, .actionlistid = 7, .alarmfrom = "ZVEI", .alarmfromid = 1, .aktiv = true}));
    EXPECT_EQ(link_row_id(actions), 30);

    // Without [iow] show no output links appear.
    tree.clear();
    const QModelIndex again = tree.AddVSTStructure(QModelIndex(), named("ZVEI"));
    load_zvei_nodes(dm, tree, again, false);
    // With iow_show off, only the two group links and the action-list link remain.
    EXPECT_EQ(texts(tree, tree.index(1, 0, again)).size(), 3);
}

TEST_F(TreeLoaderTest, TheTimerWordFindsLinksStoredInCapitalsAndFailuresReachTheCaller) {
    exec(db,
         "INSERT INTO api_iow_out (ALARMFROM, ALARMFROMID, PORT, HOLDTIME) VALUES ('TIMER', 4, '0.2', 9)");
    const QModelIndex node = tree.AddVSTStructure(QModelIndex(), named("Timer 4"));
    // The word "timer" finds a row stored as 'TIMER', so the ALARMFROM match ignores case.
    load_db_iow_out_api_nodes(dm, tree, node, 4, intern_data_source_word(TInternDataSource::dsTIMER));
    EXPECT_EQ(texts(tree, node), (QStringList{"IOW [0.2][9]"}));

    exec(db, "DROP TABLE api_zvei");
    const QModelIndex folder = tree.AddVSTStructure(QModelIndex(), named("ZVEI"));
    exec(db, "INSERT INTO zvei (BEZEICHNUNG, ZVEI) VALUES ('a', '1'), ('b', '2')");
    // With api_zvei dropped, loading the links of source "a" throws TDatabaseError out of
    // load_zvei_nodes. Node "a" was added before the failure and stays; "b" is never added.
    EXPECT_THROW(load_zvei_nodes(dm, tree, folder, false), TDatabaseError);
    EXPECT_EQ(texts(tree, folder), (QStringList{"a"})); // what was added stays
}

} // namespace
