#pragma once

#include "admin/ui/base/editor.h"

class TAdminContext;

// The overview tree's links of alarm inputs to action lists: "Aktionsliste anlegen" on an input of
// every kind whose row offers it, and "bearbeiten" on an action-list link node. Deleting a link and
// switching it on or off are the tree's generic link commands.
class TActionListLinkEditor : public TEditor {
public:
    explicit TActionListLinkEditor(TAdminContext& context);

    void register_kinds(TKindCommands& commands) override;

    // Links the selected input to the list chosen in the dialog and adds the link's node below it;
    // a link that could not be stored shows the not-saved box and adds no node.
    void new_actionlist_link();
    // Gives the selected link node the list and the flag chosen in the dialog; a change that could
    // not be stored shows the edit error and leaves the node as it was.
    void edit_actionlist_link();

private:
    TAdminContext& context_;
};
