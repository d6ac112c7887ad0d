#pragma once

class TKindCommands;

// One editor of the overview tree: the handlers of one table family (zvei_new, zvei_edit, ...),
// working through TAdminContext. The shell builds every editor once (its editor list) and lets it
// register the tree commands it owns.
class TEditor {
public:
    virtual ~TEditor();
    virtual void register_kinds(TKindCommands& commands) = 0;
};
