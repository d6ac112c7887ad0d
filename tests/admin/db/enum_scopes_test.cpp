// The alarm service's TDataSource and the overview tree's TInternDataSource share their
// enumerators' names; this file includes both, which compiles only while one of them is scoped.

#include "admin/db/tree_data.h"
#include "common/constants/data_source.h"

#include <gtest/gtest.h>

namespace {

TEST(EnumScopes, BothSourceKindsInOneFileKeepTheirOwnValues) {
    EXPECT_EQ(int(dsSDS), 2);
    EXPECT_EQ(int(TInternDataSource::dsSDS), 3);
    EXPECT_EQ(int(dsUnknown), 17);
    EXPECT_EQ(int(TInternDataSource::dsUnknown), 16);
}

} // namespace
