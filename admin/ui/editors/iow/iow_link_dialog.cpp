#include "admin/ui/editors/iow/iow_link_dialog.h"

#include "admin/db/unit_db_iow.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/editors/iow/frm_iow.h"

bool run_iow_output_link_dialog(TAdminContext& context, TIowData& data) {
    Tfrm_iow dialog(context.dialog_parent());
    dialog.serialnumber_list = context.iow_devices();
    dialog.serialnumber = data.serialnumber;
    dialog.port = data.port;
    dialog.dauer = data.dauer;
    dialog.ondelay = data.ondelay;
    dialog.invertiert = data.invertiert;
    dialog.aktiv = data.aktiv;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    data.serialnumber = dialog.serialnumber;
    data.port = dialog.port;
    data.dauer = dialog.dauer;
    data.ondelay = dialog.ondelay;
    data.invertiert = dialog.invertiert;
    data.aktiv = dialog.aktiv;
    return true;
}
