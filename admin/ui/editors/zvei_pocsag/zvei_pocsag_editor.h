#pragma once

#include "admin/ui/base/editor.h"

class TAdminContext;

// The handlers of the ZVEI and POCSAG sources on the overview tree: new on the folder, edit and
// delete on a source node, each on the tree's selected node and through the shared new / edit /
// delete steps. A failed update shows the edit error and leaves the node as it was; deleting a
// source deletes its group links, not its output and action-list links.
class TZveiPocsagEditor : public TEditor {
public:
    explicit TZveiPocsagEditor(TAdminContext& context);

    // new_item, edit_item, delete_item and double_click (edit) of dsZVEI and dsPOCSAG.
    void register_kinds(TKindCommands& commands) override;

    void zvei_new();
    void zvei_edit();
    void zvei_delete();
    void pocsag_new();
    void pocsag_edit();
    void pocsag_delete();

private:
    TAdminContext& context_;
};
