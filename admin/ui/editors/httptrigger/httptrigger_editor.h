#pragma once

#include "admin/ui/base/editor.h"

class TAdminContext;

// The HTTP triggers of the overview tree: new, edit and delete of httptrigger rows (a double-click
// does nothing). Their group links belong to the link editor.
class THttpTriggerEditor : public TEditor {
public:
    explicit THttpTriggerEditor(TAdminContext& context);

    void register_kinds(TKindCommands& commands) override;

    void httptrigger_new();
    void httptrigger_edit();
    void httptrigger_delete();

private:
    TAdminContext& context_;
};
