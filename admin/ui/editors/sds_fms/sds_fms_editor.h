#pragma once

#include "admin/ui/base/editor.h"

class TAdminContext;

// The handlers of SDS rows (sds) and FMS rows (fms) in the overview tree: new on the folder, edit
// (also by double-click) and delete on a row, through the dialogs Tfrm_sds and Tfrm_fms.
class TSdsFmsEditor : public TEditor {
public:
    explicit TSdsFmsEditor(TAdminContext& context);

    void register_kinds(TKindCommands& commands) override;

    void sds_new();
    void sds_edit();
    void sds_delete();
    void fms_new();
    void fms_edit();
    void fms_delete();

private:
    TAdminContext& context_;
};
