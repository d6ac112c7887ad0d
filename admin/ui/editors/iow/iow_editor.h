#pragma once
// The IO-Warrior inputs of the overview tree (folder "IOW-Eingang"): new, edit and delete of an
// iow row through the dialog "IOW-Zuordnung". Its group links are the link editor's; its output
// links are the output-link editor's.

#include "admin/ui/base/editor.h"

class TAdminContext;

class TIowEditor : public TEditor {
public:
    explicit TIowEditor(TAdminContext& context) : context_(context) {}

    void register_kinds(TKindCommands& commands) override;

    // On the folder: a new input, pin 0.0, no times, the devices found at start, not active.
    void iow_input_new();
    // On an input row.
    void iow_input_edit();
    // On an input row: asks by the number of its group links, then deletes links, row and node.
    // Its output and action-list links stay in their tables.
    void iow_input_delete();

private:
    TAdminContext& context_;
};
