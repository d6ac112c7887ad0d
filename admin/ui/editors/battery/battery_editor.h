#pragma once

#include "admin/ui/base/editor.h"

class TAdminContext;

// The power-supply events ("Batterie") of the overview tree: new, edit and delete of battery rows
// (a double-click does nothing). Their group links belong to the link editor.
class TBatteryEditor : public TEditor {
public:
    explicit TBatteryEditor(TAdminContext& context);

    void register_kinds(TKindCommands& commands) override;

    void battery_new();
    void battery_edit();
    void battery_delete();

private:
    TAdminContext& context_;
};
