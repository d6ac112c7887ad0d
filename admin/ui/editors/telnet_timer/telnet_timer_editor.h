#pragma once

#include "admin/ui/base/editor.h"

class TAdminContext;

// The telnet and timer keywords of the overview tree: new, edit, delete and double-click of telnet
// rows; new and edit of timer rows (a timer row is not deleted, and a double-click on it does
// nothing). Group links of telnet rows belong to the link editor.
class TTelnetTimerEditor : public TEditor {
public:
    explicit TTelnetTimerEditor(TAdminContext& context);

    void register_kinds(TKindCommands& commands) override;

    void telnet_new();
    void telnet_edit();
    void telnet_delete();
    void timer_new();
    void timer_edit();

private:
    TAdminContext& context_;
};
