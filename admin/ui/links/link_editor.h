#pragma once
// The group links of every source kind on the overview tree, over the kind table: link_new on a
// source node, link_edit on a group-link node, link_delete on any link node (output and action-list
// links included), each on the tree's selected node.
// - A new link that cannot be stored (a group linked already) shows the duplicate-choice box over
//   the open dialog, which keeps what was typed, and adds no node; timer and WebSocket rows have no
//   group links: their dialog stores nothing.
// - A failed update shows the kind's box over the open dialog and leaves the node as it was; an
//   edit keeps the link's vehicle columns (KENNUNG, OPTA, ISSI) as its record holds them.
// A link node holds its row's record (TZuordnungData); the dialog edits a copy of it.
// - A failed delete shows "Es wurde keine Änderung gespeichert!" and keeps the node.

#include "admin/ui/base/editor.h"

class TAdminContext;
class Tfrm_zuordnung;
struct TSourceKind;

class TLinkEditor : public TEditor {
public:
    explicit TLinkEditor(TAdminContext& context);

    // new_link on every source kind, edit_link (and link_double_click where a double-click edits)
    // on the kinds with group links, delete_link on every kind with links.
    void register_kinds(TKindCommands& commands) override;

    void link_new();
    void link_edit();
    void link_delete();

private:
    // The dialog's switches for a link of this kind, from the settings and the kind.
    void set_switches(Tfrm_zuordnung& dialog, const TSourceKind& kind);
    // Whether at least one text-processing configuration exists.
    bool has_textverarbeitung();

    TAdminContext& context_;
};
