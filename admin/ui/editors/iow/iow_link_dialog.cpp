#include "admin/ui/editors/iow/iow_link_dialog.h"

#include "admin/db/unit_db_iow.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/editors/iow/frm_iow.h"

bool run_iow_output_link_dialog(TAdminContext& context, TIowData& data) {
    Tfrm_iow dialog(context.dialog_parent());
    dialog.serialnumber_list = context.iow_devices();
    dialog.data = data;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    data = dialog.data;
    return true;
}
