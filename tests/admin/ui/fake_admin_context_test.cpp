// The context that page and editor tests run on: a migrated database the data module writes to,
// the administration log and the tree's calls recorded, the test's own dialog parent.
#include "admin/db/db_routine.h"
#include "admin/db/tree_data.h"
#include "tests/support/fake_admin_context.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

TEST(FakeAdminContext, MigratedDatabaseOpenAndWritable) {
    FakeAdminContext context;
    ASSERT_TRUE(context.valid());
    // The calls go through the TAdminContext interface, the one the code under test sees.
    TAdminContext& admin = context;
    ASSERT_TRUE(admin.dm().connected());
    // Callers append file names to program_dir directly, so it has to end with a slash.
    EXPECT_TRUE(admin.program_dir().endsWith(u'/'));
    EXPECT_EQ(db_count(admin.dm(), QStringLiteral("SELECT ID FROM zvei"), {}), 0);
    ASSERT_TRUE(db_write(
        admin.dm(), TDbFailure::Prefixed,
        QStringLiteral("INSERT INTO zvei (ZVEI, BEZEICHNUNG) VALUES (:z, :b)"),
        {{QStringLiteral(":z"), QStringLiteral("12345")}, {QStringLiteral(":b"), QStringLiteral("x")}}));
    EXPECT_EQ(db_count(admin.dm(), QStringLiteral("SELECT ID FROM zvei"), {}), 1);

    // Two contexts never share a directory or a database.
    FakeAdminContext other;
    ASSERT_TRUE(other.valid());
    // Each context has its own program directory.
    EXPECT_NE(other.program_dir(), admin.program_dir());
    EXPECT_EQ(db_count(other.dm(), QStringLiteral("SELECT ID FROM zvei"), {}), 0);
}

TEST(FakeAdminContext, RecordsLogTreeCallsAndOffersWhatTheTestSets) {
    FakeAdminContext context;
    ASSERT_TRUE(context.valid());
    TAdminContext& admin = context;
    admin.admin_log(QStringLiteral("eins"));
    admin.admin_log(QStringLiteral("zwei"));
    // The log keeps its messages in call order.
    EXPECT_EQ(context.logged(), QStringList({"eins", "zwei"}));

    TTreeDataClass folder;
    context.tree().name(folder, QStringLiteral("ZVEI"));
    context.tree().select(&folder);
    TOverviewTree& tree = admin.overview_tree();
    EXPECT_EQ(tree.selected_node(), &folder);
    auto data = std::make_unique<TTreeDataClass>();
    context.tree().name(*data, QStringLiteral("12345"));
    // With a null parent, the recorded call names the selected folder, ZVEI, as the calls list
    // below shows.
    TTreeDataClass* node = tree.add_child(nullptr, std::move(data));
    tree.node_changed(node);
    tree.remove_node(node);
    tree.queue_rebuild();
    EXPECT_EQ(context.tree().calls(),
              QStringList({"add_child ZVEI", "node_changed 12345", "remove_node 12345", "queue_rebuild"}));
    EXPECT_TRUE(context.tree().added().empty());

    ASSERT_NE(admin.dialog_parent(), nullptr);
    EXPECT_TRUE(admin.dialog_parent()->isWidgetType());
    EXPECT_TRUE(admin.iow_devices().isEmpty());
    context.set_iow_devices({QStringLiteral("00001A2B")});
    // The device list is whatever the test last set.
    EXPECT_EQ(admin.iow_devices(), QStringList({"00001A2B"}));
    // The fake offers no settings and throws logic_error instead.
    EXPECT_THROW(admin.settings(), std::logic_error);
}
