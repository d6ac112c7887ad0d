/*
 * Gives the abstract context interface its out-of-line virtual destructor.
 */
#include "admin/ui/base/admin_context.h"

TAdminContext::~TAdminContext() = default;
