// The action lists' data module on a migrated file: its statements, the positions of the current
// list, and failures that reach the caller.

#include "admin/db/dm_action.h"
#include "admin_db_fixture.h"
#include "common/schema/database_error.h"

#include <functional>

using namespace schema_test;

namespace {

using DmActionTest = MigratedAdminDbTest;

// One "REIHENFOLGE:BEZEICHNUNG:ACTIONLISTID" entry per row, in the query's order.
QStringList positions(const TDMQuery& query) {
    QStringList rows;
    for (int row = 0; row < query.rowCount(); ++row)
        rows << QStringLiteral("%1:%2:%3")
                    .arg(query.value(row, "REIHENFOLGE").toInt())
                    .arg(query.value(row, "BEZEICHNUNG").toString())
                    .arg(query.value(row, "ACTIONLISTID").toInt());
    return rows;
}

TEST_F(DmActionTest, StatementsQueriesAndThePositionsOfTheCurrentList) {
    // The action lists' data module works on the shared data module's connection.
    Tdm_action action(dm);
    // Closed: the highest position is 0 without asking the database.
    const int first = action.insert_db_actionlist("Zweite");
    ASSERT_GT(first, 0);
    const int second = action.insert_db_actionlist("erste");
    // Items of types 1 and 5 with their parameter texts.
    const int gong = action.insert_db_actionitem("Gong", 1, "audio_file=/a.wav");
    const int pause = action.insert_db_actionitem("Pause", 5, "wait_msec=100");
    ASSERT_TRUE(action.insert_db_actionlist2item(first, gong, 1));
    // It answers 0 even though the first list now has a row at position 1.
    EXPECT_EQ(action.get_db_actionlist2item_max_reihenfolge(first), 0);

    action.open_queries();
    EXPECT_TRUE(action.qry_actionitem.is_open());
    EXPECT_TRUE(action.qry_actionlist2item.is_open());
    // By name, letter case ignored; the first list's positions show.
    EXPECT_EQ(action.qry_actionlist.value(0, "BEZEICHNUNG").toString(), "erste");
    // "erste" sorts before "Zweite", and that list has no positions.
    EXPECT_TRUE(positions(action.qry_actionlist2item).isEmpty());
    EXPECT_EQ(action.get_db_actionlist2item_max_reihenfolge(second), 0); // MAX of no row
    EXPECT_EQ(action.get_db_actionlist2item_max_reihenfolge(first), 1);

    ASSERT_TRUE(action.insert_db_actionlist2item(first, pause, 2));
    ASSERT_TRUE(action.insert_db_actionlist2item(first, gong, 3));
    // Row 1 is now the first list, so its three positions show in order.
    action.ds_actionlistDataChange(1);
    EXPECT_EQ(positions(action.qry_actionlist2item),
              (QStringList{QStringLiteral("1:Gong:%1").arg(first), QStringLiteral("2:Pause:%1").arg(first),
                           QStringLiteral("3:Gong:%1").arg(first)}));
    EXPECT_EQ(action.count_db_actionlist2item_with_actionlistid(first), 3);
    EXPECT_EQ(action.count_db_actionlist2item_with_actionlistid(second), 0);
    // The gong item sits at two positions of the same list.
    EXPECT_EQ(action.count_db_actionlist2item_with_actionitemid(gong), 2);

    // Another item at a position keeps its number; an update never touches the type.
    ASSERT_TRUE(action.update_db_actionlist2item(first, pause, 3));
    // Position 3 now holds the pause; the pause at position 2 stays as it was.
    EXPECT_EQ(rows(db, "SELECT REIHENFOLGE, ACTIONITEMID FROM actionlist2item ORDER BY REIHENFOLGE"),
              (QStringList{QStringLiteral("1|%1").arg(gong), QStringLiteral("2|%1").arg(pause),
                           QStringLiteral("3|%1").arg(pause)}));
    ASSERT_TRUE(action.update_db_actionitem(gong, "Glocke", "\"audio_file=/a b.wav\""));
    // The parameter is stored with its quotes as given; IDENTIFIER stays null, shown as <null>.
    EXPECT_EQ(row("actionitem", gong, "BEZEICHNUNG, TYP, PARAMETER, IDENTIFIER"),
              "Glocke|1|\"audio_file=/a b.wav\"|<null>");
    ASSERT_TRUE(action.update_db_actionlist(first, "Dritte"));
    EXPECT_EQ(row("actionlist", first, "BEZEICHNUNG"), "Dritte");

    // Only the row with this list, item and position goes, so the highest position drops from 3 to
    // 2.
    ASSERT_TRUE(action.delete_db_actionlist2item(first, pause, 3));
    EXPECT_EQ(action.get_db_actionlist2item_max_reihenfolge(first), 2);
    ASSERT_TRUE(action.delete_db_actionlist(second));
    ASSERT_TRUE(action.delete_db_actionitem(pause));
    EXPECT_EQ(one(db, "SELECT COUNT(*) FROM actionlist"), "1");
    EXPECT_EQ(one(db, "SELECT COUNT(*) FROM actionitem"), "1");

    // Pairs of ID and name, one for each remaining list.
    const auto lists = get_db_actionlists(dm);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0].first, first);
    EXPECT_EQ(lists[0].second, "Dritte");

    // Closing leaves the data module's positions empty until the lists open again.
    action.close_queries();
    EXPECT_FALSE(action.qry_actionlist.is_open());
    // With the lists closed, moving to a row leaves the positions closed.
    action.ds_actionlistDataChange(0);
    EXPECT_FALSE(action.qry_actionlist2item.is_open());
}

TEST_F(DmActionTest, AFailingStatementRaisesAndWritesNothingToTheLog) {
    Tdm_action action(dm);
    action.open_queries();
    // The table is dropped after the queries are open, so each statement below reaches the
    // database and fails there.
    exec(db, "DROP TABLE actionlist2item");
    const std::function<void()> statements[] = {
        [&] { action.insert_db_actionlist2item(1, 1, 1); },
        [&] { action.update_db_actionlist2item(1, 1, 1); },
        [&] { action.delete_db_actionlist2item(1, 1, 1); },
        [&] { action.count_db_actionlist2item_with_actionlistid(1); },
        [&] { action.count_db_actionlist2item_with_actionitemid(1); },
        [&] { action.get_db_actionlist2item_max_reihenfolge(1); },
        [&] { action.ds_actionlistDataChange(0); },
    };
    for (const auto& statement : statements)
        EXPECT_THROW(statement(), TDatabaseError);
    // These statements raise the error to the caller without writing anything to the
    // administration log.
    EXPECT_TRUE(admin_log_texts().isEmpty()) << admin_log_texts().join('\n').toStdString();
}

} // namespace
