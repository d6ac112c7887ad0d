#pragma once

#include <functional>
#include <map>

#include "admin/db/tree_data.h"

// Kind -> the new, edit, delete and double-click actions of the overview tree. The overview page
// dispatches its context menu and double-clicks through it; each editor registers its kinds once.
class TKindCommands {
public:
    using TAction = std::function<void()>;
    struct TCommands {
        TAction new_item{};
        TAction edit_item{};
        TAction delete_item{};
        TAction double_click{};
    };

    // Registers the actions of one kind; a second registration of the same kind replaces the first.
    void register_kind(TInternDataSource kind, TCommands commands);
    // The actions of kind, or nullptr when no editor registered it.
    const TCommands* commands(TInternDataSource kind) const;

private:
    std::map<TInternDataSource, TCommands> commands_;
};
