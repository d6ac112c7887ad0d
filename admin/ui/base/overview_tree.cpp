/*
 * Out-of-line virtual destructor, so deleting through the interface destroys the derived tree.
 */
#include "admin/ui/base/overview_tree.h"

TOverviewTree::~TOverviewTree() = default;
