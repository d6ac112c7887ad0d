/*
 * Checks that TKindCommands returns the commands registered for a kind, returns null for an
 * unregistered kind, and replaces them when a kind is registered again.
 */
#include "admin/ui/base/kind_commands.h"

#include <gtest/gtest.h>

TEST(KindCommands, RegisteredKindsDispatchAndOthersHaveNone) {
    TKindCommands commands;
    int edits = 0;
    commands.register_kind(TInternDataSource::dsZVEI, {.edit_item = [&] { ++edits; }});
    ASSERT_NE(commands.commands(TInternDataSource::dsZVEI), nullptr);
    commands.commands(TInternDataSource::dsZVEI)->edit_item();
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(commands.commands(TInternDataSource::dsPOCSAG), nullptr);

    int second = 0;
    commands.register_kind(TInternDataSource::dsZVEI, {.edit_item = [&] { ++second; }});
    commands.commands(TInternDataSource::dsZVEI)->edit_item();
    // edits stays at 1, so the second registration replaced the first handler instead of calling
    // both.
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(second, 1);
}
