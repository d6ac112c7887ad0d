/*
 * Creates Tfrm_iow for an output link, filled with the context's device list. show_ondelay keeps
 * its false default, so the minimum-on list stays disabled.
 */
#include "admin/ui/editors/iow/iow_link_dialog.h"

#include "admin/ui/base/admin_context.h"
#include "admin/ui/editors/iow/frm_iow.h"

std::unique_ptr<TRecordDialog<TIowData>> new_iow_output_link_dialog(TAdminContext& context) {
    auto dialog = std::make_unique<Tfrm_iow>(context.dialog_parent());
    dialog->serialnumber_list = context.iow_devices();
    return dialog;
}
