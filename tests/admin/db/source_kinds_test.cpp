// The kind table walked kind by kind on a migrated database: each row's tables, query, loaders, ID
// field, routines and offers work together, and its words find the links it stores.

#include "admin/db/dm1.h"
#include "admin/db/overview_tree_model.h"
#include "admin/db/source_kinds.h"
#include "admin/db/table_access.h"
#include "admin/db/unit_db_action.h"
#include "admin/db/unit_db_iow.h"
#include "admin_db_fixture.h"

using namespace schema_test;

namespace {

class SourceKindTest : public MigratedAdminDbTest {
protected:
    int count(const QString& table) const {
        return one(db, QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }
    TOverviewTreeModel tree;
};

// What the tree shows of a kind: its folder caption, and the ALARMFROM word under which the loaders
// find its links.
struct TKindText {
    TInternDataSource kind;
    const char* caption;
    const char* word;
};

constexpr TKindText kTexts[] = {
    {TInternDataSource::dsZVEI, "ZVEI", "ZVEI"},
    {TInternDataSource::dsPOCSAG, "POCSAG", "POCSAG"},
    {TInternDataSource::dsFMS, "FMS", "FMS"},
    {TInternDataSource::dsSDS, "TETRA", "SDS"},
    {TInternDataSource::dsQUALIFY, "Überwachung", ""},
    {TInternDataSource::dsIOW_INPUT, "IOW-Eingang", "IOW"},
    {TInternDataSource::dsIOW_OUTPUT, "", ""},
    {TInternDataSource::dsTELNET, "Telnet", "TELNET"},
    {TInternDataSource::dsTIMER, "Timer", "timer"},
    {TInternDataSource::dsWEBSOCKET, "WebSocket", "WEBSOCKET"},
    {TInternDataSource::dsACTIONLIST, "", ""},
    {TInternDataSource::dsMELDER, "Melder", ""},
    {TInternDataSource::dsBATTERY, "Batterie", ""},
    {TInternDataSource::dsTE, "Texterkennung", "TEXTERKENNUNG"},
    {TInternDataSource::dsHTTPTRIGGER, "HTTPTrigger", "HTTPTRIGGER"},
    {TInternDataSource::dsMQTT, "MQTT", "MQTT"},
    {TInternDataSource::dsUnknown, "", ""},
};

TEST_F(SourceKindTest, OneRowPerKindInValueOrderWithItsCaptionAndWord) {
    ASSERT_EQ(source_kinds().size(), std::size(kTexts));
    for (std::size_t i = 0; i < std::size(kTexts); ++i) {
        const TSourceKind& row = source_kinds()[i];
        SCOPED_TRACE(kTexts[i].caption);
        EXPECT_EQ(row.kind, kTexts[i].kind);
        EXPECT_EQ(&source_kind(row.kind), &row);
        EXPECT_EQ(intern_data_source_caption(row.kind), QString::fromUtf8(kTexts[i].caption));
        EXPECT_EQ(intern_data_source_word(row.kind), QString::fromLatin1(kTexts[i].word));
        // A kind with a folder has a source table, its query and its loader; the others have none.
        const bool folder = *row.caption != '\0';
        EXPECT_EQ(row.source_table != nullptr, folder);
        EXPECT_EQ(row.query != nullptr, folder);
        EXPECT_EQ(row.load_nodes != nullptr, folder);
        EXPECT_EQ(row.source_id != nullptr, folder);
        EXPECT_EQ(row.set_source_id != nullptr, folder);
        // A group-link loader exactly where a source row has links of its own table.
        EXPECT_EQ(row.load_links != nullptr, folder && row.link_table != nullptr);
        // A kind with a folder has its place in the rebuild and a text for its source nodes.
        EXPECT_EQ(row.folder_order > 0, folder);
        EXPECT_EQ(row.node_text != nullptr, folder);
    }
    // The rebuild's order of the folders.
    QStringList order(14);
    for (const TSourceKind& row : source_kinds())
        if (row.folder_order > 0 && row.folder_order <= 14)
            order[row.folder_order - 1] = QString::fromUtf8(row.caption);
    EXPECT_EQ(order,
              QStringList({"ZVEI", "POCSAG", "FMS", "Texterkennung", "TETRA", "Überwachung", "IOW-Eingang",
                           "Telnet", "Timer", "WebSocket", "Melder", "Batterie", "HTTPTrigger", "MQTT"}));
    EXPECT_EQ(&source_kind(TInternDataSource(200)), &source_kinds().back());
}

// The menu's offers as the overview tree's enabling rules list them.
TEST_F(SourceKindTest, TheOffersOfEachKind) {
    QStringList output_new, actionlist_new, delay, filter, text;
    for (const TSourceKind& row : source_kinds()) {
        const QString name = QString::number(int(row.kind));
        if (row.output_link_new)
            output_new << name;
        if (row.actionlist_link_new)
            actionlist_new << name;
        if (row.delay)
            delay << name;
        if (row.filter)
            filter << name;
        if (row.text_processing)
            text << name;
        // A new action-list link is stored under a word exactly where the tree offers one.
        EXPECT_EQ(*row.actionlist_link_word != '\0', row.actionlist_link_new) << name.toStdString();
    }
    const QStringList ten = {"0", "1", "2", "3", "5", "7", "8", "9", "13", "15"};
    EXPECT_EQ(output_new, ten);
    EXPECT_EQ(actionlist_new, ten);
    EXPECT_EQ(delay, (QStringList{"0", "1", "2", "3", "5", "7", "11", "12", "14", "15"}));
    EXPECT_EQ(filter, QStringList{"0"});
    EXPECT_EQ(text, (QStringList{"3", "13"}));
}

TEST_F(SourceKindTest, EveryKindThroughItsTablesLoadersAndRoutines) {
    exec(db, "INSERT INTO actionlist (ID, BEZEICHNUNG) VALUES (1, 'Gong')");
    for (const TSourceKind& row : source_kinds()) {
        if (!row.source_table)
            continue;
        const QString caption = QString::fromUtf8(row.caption);
        SCOPED_TRACE(caption.toStdString());
        const QString table = row.source_table->table;

        // A source row through its descriptor, switched on through the kind's routine.
        const int id = row.source_table->insert(
            dm, {{QStringLiteral("BEZEICHNUNG"), caption}, {QStringLiteral("AKTIV"), false}});
        ASSERT_GT(id, 0) << admin_log_texts().join('\n').toStdString();
        if (row.set_aktiv) {
            EXPECT_TRUE(row.set_aktiv(dm, id, true));
            EXPECT_EQ(this->row(table, id, "AKTIV"), "1");
        }
        // The data module's query is the kind's table.
        TDMQuery& query = dm.*row.query;
        query.open();
        EXPECT_EQ(query.rowCount(), 1);
        EXPECT_EQ(query.value(0, "ID").toInt(), id);
        query.close();

        // One link of each sort the kind has, under the words it stores them with.
        int group = 0;
        if (row.load_links) {
            group = row.link_table->insert_group_link(dm, group_link("ABCD123456XYZ", "FW", "Feuer", 5), id,
                                                      row.delay);
            ASSERT_GT(group, 0);
        }
        if (*row.output_link_word) {
            ASSERT_GT(
                insert_db_iow_out_api(dm, TIowData{.port = "0.3", .dauer = 10}, row.output_link_word, id), 0);
        }
        if (*row.actionlist_link_word) {
            ASSERT_GT(insert_db_actionlist_api(dm, {.actionlistid = 1,
                                                    .alarmfrom = row.actionlist_link_word,
                                                    .alarmfromid = id,
                                                    .aktiv = true}),
                      0);
        }

        // The folder as the tree loads it: the row with its kind and ID, and below it the links the
        // kind shows, each carrying the row's ID where it is a group link.
        tree.clear();
        const QModelIndex folder = tree.AddVSTStructure(QModelIndex(), nullptr);
        row.load_nodes(dm, tree, folder, true);
        EXPECT_FALSE(query.is_open());
        ASSERT_EQ(tree.rowCount(folder), 1);
        const QModelIndex node = tree.index(0, 0, folder);
        const TTreeDataClass& source = *tree.node_data(node);
        EXPECT_EQ(source.Fsource, row.kind);
        EXPECT_EQ(row.source_id(source), id);
        EXPECT_EQ(source.Fis_aktiv, row.set_aktiv != nullptr);
        QList<TInternDataSource> children;
        for (int i = 0; i < tree.rowCount(node); ++i) {
            const TTreeDataClass& link = *tree.node_data(tree.index(i, 0, node));
            children << link.Fsource;
            if (link.Fsource == row.kind) {
                EXPECT_EQ(link.record<TZuordnungData>().parent_id, id);
                EXPECT_EQ(link_row_id(link), group);
                EXPECT_EQ(link.record<TZuordnungData>().delay, row.delay ? 5 : 0);
            }
        }
        QList<TInternDataSource> expected;
        if (row.load_links)
            expected << row.kind;
        if (row.output_links != TOutputLinks::None && *row.output_link_word)
            expected << TInternDataSource::dsIOW_OUTPUT;
        if (row.actionlist_links)
            expected << TInternDataSource::dsACTIONLIST;
        EXPECT_EQ(children, expected);

        // Each link node is switched and deleted through the row of its own kind.
        for (int i = 0; i < tree.rowCount(node); ++i) {
            const TTreeDataClass& link = *tree.node_data(tree.index(i, 0, node));
            const TSourceKind& of = source_kind(link.Fsource);
            ASSERT_NE(of.link_table, nullptr);
            if (of.set_link_aktiv) {
                EXPECT_TRUE(of.set_link_aktiv(dm, link_row_id(link), false));
                EXPECT_EQ(this->row(of.link_table->table, link_row_id(link), "AKTIV"), "0");
            }
            EXPECT_TRUE(of.delete_link(dm, link_row_id(link)));
            EXPECT_EQ(this->row(of.link_table->table, link_row_id(link), "ID"), "");
        }
        // Links stored but not shown (a timer's action lists) stay.
        EXPECT_TRUE(row.source_table->delete_id(dm, id));
        EXPECT_EQ(count(table), 0);
    }
    EXPECT_TRUE(admin_log_texts().isEmpty()) << admin_log_texts().join('\n').toStdString();
}

TEST_F(SourceKindTest, AFailedWriteSaysSoAndLeavesItsLine) {
    exec(db, "DROP TABLE api_zvei; DROP TABLE zvei");
    const TSourceKind& zvei = source_kind(TInternDataSource::dsZVEI);
    EXPECT_FALSE(zvei.set_aktiv(dm, 1, true));
    EXPECT_FALSE(zvei.set_link_aktiv(dm, 1, true));
    EXPECT_FALSE(zvei.delete_link(dm, 1));
    EXPECT_EQ(zvei.link_table->insert_group_link(dm, group_link("K", "G", ""), 1, true), 0);
    EXPECT_FALSE(zvei.link_table->update_group_link(dm, group_link("K", "G", ""), 1, true));
    EXPECT_FALSE(zvei.link_table->delete_with_apikey(dm, "K"));
    EXPECT_EQ(admin_log_texts().size(), 6);
}

} // namespace
