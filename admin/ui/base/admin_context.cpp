#include "admin/ui/base/admin_context.h"

#include "admin/ui/base/overview_tree.h"

TAdminContext::~TAdminContext() = default;

TOverviewTree::~TOverviewTree() = default;
