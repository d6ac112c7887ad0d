#include "admin/ui/editors/iow/iow_editor.h"

#include "admin/db/unit_db_iow.h"
#include "admin/ui/base/admin_context.h"
#include "admin/ui/base/kind_commands.h"
#include "admin/ui/base/overview_tree.h"
#include "admin/ui/base/source_editing.h"
#include "admin/ui/editors/iow/frm_iow.h"

namespace {

TIowData input_data(const Tfrm_iow& dialog) {
    return {.iowid = dialog.iowid,
            .serialnumber = dialog.serialnumber,
            .port = dialog.port,
            .dauer = dialog.dauer,
            .ondelay = dialog.ondelay,
            .invertiert = dialog.invertiert,
            .aktiv = dialog.aktiv};
}

// The node fields of an input row (its ID in Fqualifyid, set by the caller).
void input_node(TTreeDataClass& node, const Tfrm_iow& dialog) {
    node.Fiow_holdtime = dialog.dauer;
    node.Fiow_port = dialog.port;
    node.Fiow_serialnumber = dialog.serialnumber;
    node.Fbezeichnung = dialog.bezeichnung;
    node.Fiow_inverted = dialog.invertiert;
    node.Fiow_on_delay = dialog.ondelay;
    node.Fis_aktiv = dialog.aktiv;
}

} // namespace

void TIowEditor::register_kinds(TKindCommands& commands) {
    TKindCommands::TCommands& inputs = commands.entry(TInternDataSource::dsIOW_INPUT);
    inputs.new_item = [this] { iow_input_new(); };
    inputs.edit_item = [this] { iow_input_edit(); };
    inputs.delete_item = [this] { iow_input_delete(); };
    inputs.double_click = [this] { iow_input_edit(); };
}

void TIowEditor::iow_input_new() {
    Tfrm_iow dialog(context_.dialog_parent());
    dialog.port = QStringLiteral("0.0");
    dialog.dauer = 0;
    dialog.ondelay = 0;
    dialog.show_ondelay = true;
    dialog.serialnumber_list = context_.iow_devices();
    run_source_new(
        context_, dialog, TInternDataSource::dsIOW_INPUT,
        [&] { return insert_db_iow(context_.dm(), input_data(dialog)); },
        [&](TTreeDataClass& node, int id) {
            node.Fqualifyid = id;
            input_node(node, dialog);
        });
}

void TIowEditor::iow_input_edit() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    Tfrm_iow dialog(context_.dialog_parent());
    dialog.show_ondelay = true;
    dialog.serialnumber_list = context_.iow_devices();
    dialog.iowid = node->Fqualifyid;
    dialog.port = node->Fiow_port;
    dialog.invertiert = node->Fiow_inverted;
    dialog.aktiv = node->Fis_aktiv;
    dialog.dauer = node->Fiow_holdtime;
    dialog.bezeichnung = node->Fbezeichnung;
    dialog.serialnumber = node->Fiow_serialnumber;
    dialog.ondelay = node->Fiow_on_delay;
    run_source_edit(
        context_, dialog, *node, [&] { return update_db_iow(context_.dm(), input_data(dialog)); },
        [&](TTreeDataClass& changed) { input_node(changed, dialog); });
}

void TIowEditor::iow_input_delete() {
    TTreeDataClass* node = context_.overview_tree().selected_node();
    if (!node)
        return;
    static const TDeleteQuestion question{
        .none_opening = QStringLiteral("Wollen Sie diesen Eingang ["),
        .one_opening = QStringLiteral("Es ist eine Vernüpfung mit diesem Eingang ["),
        .many_opening = QStringLiteral(" Vernüpfungen mit diesem Eingang ["),
        .closing = QStringLiteral("Wollen Sie diesen Eingang wirklich löschen?")};
    const int id = node->Fqualifyid;
    TDM1& dm = context_.dm();
    run_source_delete(
        context_, *node, question, node->Fiow_port, [&] { return count_db_iow_in_api_with_iowid(dm, id); },
        [&] { return delete_db_iow_in_api_with_iowid(dm, id) && delete_db_iow(dm, id); });
}
