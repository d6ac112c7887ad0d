#pragma once

#include "admin/ui/base/editor.h"

class TAdminContext;

// The tree's commands on text recognitions (kind dsTE): "neu anlegen" on the folder
// "Texterkennung", "bearbeiten" and "löschen" on a recognition. A double click on a recognition
// does nothing. Links below a recognition belong to the link editor.
class TTexterkennungEditor : public TEditor {
public:
    explicit TTexterkennungEditor(TAdminContext& context) : context_(context) {}

    void register_kinds(TKindCommands& commands) override;

    void texterkennung_new();
    void texterkennung_edit();
    void texterkennung_delete();

private:
    TAdminContext& context_;
};
