#pragma once

#include "admin/ui/base/editor.h"

class TAdminContext;

// The supervision reports ("Überwachung") of the overview tree: new, edit, delete and double-click
// of qualify rows. Their group links belong to the link editor.
class TQualifyEditor : public TEditor {
public:
    explicit TQualifyEditor(TAdminContext& context);

    void register_kinds(TKindCommands& commands) override;

    void qualify_new();
    void qualify_edit();
    void qualify_delete();

private:
    TAdminContext& context_;
};
