#pragma once

#include "admin/ui/base/editor.h"

class TAdminContext;

// The pager receivers ("Melder") of the overview tree: new, edit, delete and double-click of melder
// rows. Their group links belong to the link editor.
class TMelderEditor : public TEditor {
public:
    explicit TMelderEditor(TAdminContext& context);

    void register_kinds(TKindCommands& commands) override;

    void melder_new();
    void melder_edit();
    void melder_delete();

private:
    TAdminContext& context_;
};
