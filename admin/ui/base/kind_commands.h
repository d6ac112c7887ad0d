#pragma once

#include <functional>
#include <map>

#include "admin/db/intern_data_source.h"

// Kind -> the actions of the overview tree's commands. The overview page dispatches its context
// menu and double-clicks through it by the kind (Fsource) of the first selected node; each editor
// registers the actions it owns once, when the shell builds its editor list. An action works on the
// tree's selected node; an empty action does nothing.
class TKindCommands {
public:
    using TAction = std::function<void()>;
    struct TCommands {
        // On a folder: "neu anlegen". On a source node: "bearbeiten", "löschen", double-click.
        TAction new_item = {};
        TAction edit_item = {};
        TAction delete_item = {};
        TAction double_click = {};
        // On a source node: "neu anlegen" (a link below it), "IOW anlegen", "Aktionsliste anlegen".
        TAction new_link = {};
        TAction new_iow_link = {};
        TAction new_actionlist_link = {};
        // On a link node of this kind: "bearbeiten", "löschen", double-click.
        TAction edit_link = {};
        TAction delete_link = {};
        TAction link_double_click = {};
    };

    // Registers the actions of one kind; a second registration of the same kind replaces the first.
    void register_kind(TInternDataSource kind, TCommands commands);
    // The actions of kind for an editor to set the ones it owns (created empty when missing). An
    // editor that refines an action registered before it may keep the earlier one and call it.
    TCommands& entry(TInternDataSource kind);
    // The actions of kind, or nullptr when no editor registered it.
    const TCommands* commands(TInternDataSource kind) const;

private:
    std::map<TInternDataSource, TCommands> commands_;
};
